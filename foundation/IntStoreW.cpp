/*
 * Keeps 32-bit integers in one malloc'ed buffer, where the count says how many are set and the
 * capacity how many fit. Growth goes through olmrealloc, which may move the buffer, so a reference
 * from operator[] must not be kept across a resize or an assignment. Slots from the count up to
 * the capacity hold no meaningful value.
 */
#include "foundation/IntStoreW.h"

#include "platform/Exception.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kGrowthStep = 3;

[[noreturn]] void ThrowBadIndex()
{
    throw Exception(u"int &IntStoreW::operator[]: bad index");
}

} // namespace

IntStoreW::IntStoreW(int count, int fill)
{
    resize(count, fill);
}

IntStoreW::IntStoreW(const IntStoreW& other)
{
    // An empty source leaves this object at its defaults, a null buffer with capacity 0.
    if (other.count_ == 0)
        return;
    items_ = static_cast<int32_t*>(std::malloc(size_t(other.count_) * sizeof(int32_t)));
    if (!items_)
        throw EOutOfMemoryError(u"IntStoreW::IntStoreW(const IntStoreW &)");
    std::memcpy(items_, other.items_, size_t(other.count_) * sizeof(int32_t));
    count_ = other.count_;
    capacity_ = other.count_;
}

IntStoreW::~IntStoreW()
{
    std::free(items_);
}

IntStoreW& IntStoreW::operator=(const IntStoreW& other)
{
    if (this == &other)
        return *this;
    // Grows before count or items change, so a failed allocation leaves the old content in place.
    olmrealloc(other.capacity_);
    if (other.count_ > 0)
        std::memcpy(items_, other.items_, size_t(other.count_) * sizeof(int32_t));
    count_ = other.count_;
    return *this;
}

int32_t& IntStoreW::operator[](int index)
{
    if (index < 0 || uint32_t(index) >= count_)
        ThrowBadIndex();
    return items_[index];
}

const int32_t& IntStoreW::operator[](int index) const
{
    if (index < 0 || uint32_t(index) >= count_)
        ThrowBadIndex();
    return items_[index];
}

uint32_t IntStoreW::resize(int n, int32_t fill)
{
    if (n <= 0 || uint32_t(n) <= count_)
        return count_;
    olmrealloc(uint32_t(n));
    for (uint32_t i = count_; i < uint32_t(n); ++i)
        items_[i] = fill;
    count_ = uint32_t(n);
    return count_;
}

void IntStoreW::olmrealloc(uint32_t n)
{
    if (capacity_ >= n)
        return;
    // The smallest capacity + 3k that reaches n, in one step instead of a loop.
    const uint64_t steps = (uint64_t(n) - capacity_ + kGrowthStep - 1) / kGrowthStep;
    // From capacity 3, n = 8 gives (8 - 3 + 2) / 3 = 2 steps and a capacity of 9; 64 bits keep the
    // sum from wrapping.
    const uint64_t newCapacity = capacity_ + steps * kGrowthStep;
    // The result gets its own pointer because realloc leaves the old block allocated when it
    // fails.
    void* grown = newCapacity <= UINT32_MAX ? std::realloc(items_, size_t(newCapacity) * sizeof(int32_t)) : nullptr;
    if (!grown)
        throw Exception(u"IntStoreW::olmrealloc(): can't allocate memory");
    items_ = static_cast<int32_t*>(grown);
    capacity_ = uint32_t(newCapacity);
}

int IntStoreW::equals(const IntStoreW& other) const
{
    if (count_ != other.count_)
        return 0;
    return count_ == 0 || std::memcmp(items_, other.items_, size_t(count_) * sizeof(int32_t)) == 0 ? 1 : 0;
}

int IntStoreW::allEqual() const
{
    // No items gives 0, though equals gives 1 for two empty arrays.
    if (count_ == 0)
        return 0;
    for (uint32_t i = 1; i < count_; ++i) {
        if (items_[i] != items_[0])
            return 0;
    }
    return 1;
}
