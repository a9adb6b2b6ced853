#pragma once
// IntStoreW: a growable array of 32-bit integers with a checked element
// reference. Counters, number lists of saved entries, window positions and
// message counts live in it; it grows in small steps because those lists
// stay short.

#include <cstdint>

class IntStoreW {
public:
    IntStoreW() = default;
    IntStoreW(int count, int fill);                 // count items set to fill; nothing for count <= 0
    IntStoreW(const IntStoreW& other);              // capacity exactly the other's count
    ~IntStoreW();

    IntStoreW& operator=(const IntStoreW& other);

    // Throws Exception "int &IntStoreW::operator[]: bad index" for an index outside 0..count-1.
    int32_t& operator[](int index);
    const int32_t& operator[](int index) const;

    // Fills the items from the current count up to n - 1 and raises count to n; never shrinks.
    // Returns the new count.
    uint32_t resize(int n, int32_t fill);
    // Makes sure of a capacity of at least n; count and items are kept, new slots are not set.
    void olmrealloc(uint32_t n);
    // Sets the count to 0 and keeps the buffer.
    void clear() { count_ = 0; }

    int equals(const IntStoreW& other) const;
    int allEqual() const;

    uint32_t getCount() const { return count_; }
    uint32_t getCapacity() const { return capacity_; }
    const int32_t* getItems() const { return items_; }

private:
    uint32_t count_ = 0;
    uint32_t capacity_ = 0;
    int32_t* items_ = nullptr;   // malloc/realloc/free; null while the capacity is 0
};
