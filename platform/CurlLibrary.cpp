/*
 * Binds libcurl at run time by filling a table of function pointers. OpenCurlLibrary fills a table
 * its caller owns, while LoadCurlLibrary runs it once on a static table and then calls global_init
 * through it. Both answer with a pointer to that table, so a non-null result means that every slot
 * is set.
 */
#include "platform/CurlLibrary.h"

#include <dlfcn.h>

namespace platform {

namespace {

// Each entry: where the pointer goes and the name libcurl exports it by.
template <typename Function>
bool FindCurlFunction(void* library, const char* name, Function& slot)
{
    slot = reinterpret_cast<Function>(dlsym(library, name));
    return slot != nullptr;
}

} // namespace

const CurlLibrary* OpenCurlLibrary(const char* fileName, CurlLibrary& functions, QString& error)
{
    // RTLD_NOW resolves the library's undefined symbols here, so an unusable one fails now and not
    // in mid-transfer; RTLD_LOCAL keeps its symbols out of later lookups.
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        error = QStringLiteral("The HTTP library %1 could not be loaded (%2). Install libcurl (the package libcurl4) "
                               "to open pages from the web and to check for updates.")
                    .arg(QString::fromUtf8(fileName), QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    const char* missing = nullptr;
    const auto find = [&](const char* name, auto& slot) {
        // The first failure ends the searching, so the error names the first missing function in
        // the order below.
        if (!missing && !FindCurlFunction(library, name, slot))
            missing = name;
    };
    find("curl_global_init", functions.global_init);
    find("curl_easy_init", functions.easy_init);
    find("curl_easy_setopt", functions.easy_setopt);
    find("curl_easy_getinfo", functions.easy_getinfo);
    find("curl_easy_cleanup", functions.easy_cleanup);
    find("curl_easy_strerror", functions.easy_strerror);
    find("curl_slist_append", functions.slist_append);
    find("curl_slist_free_all", functions.slist_free_all);
    find("curl_multi_init", functions.multi_init);
    find("curl_multi_setopt", functions.multi_setopt);
    find("curl_multi_add_handle", functions.multi_add_handle);
    find("curl_multi_remove_handle", functions.multi_remove_handle);
    find("curl_multi_socket_action", functions.multi_socket_action);
    find("curl_multi_info_read", functions.multi_info_read);
    find("curl_multi_cleanup", functions.multi_cleanup);
    if (missing) {
        error = QStringLiteral("The HTTP library %1 lacks the function %2: it is too old or not libcurl.")
                    .arg(QString::fromUtf8(fileName), QString::fromUtf8(missing));
        // Slots filled before the missing one now point into a closed library: use the table only
        // after a non-null result.
        dlclose(library);
        return nullptr;
    }
    // Kept open for the run: handles of it may live until the program ends.
    return &functions;
}

const CurlLibrary* LoadCurlLibrary(QString& error)
{
    static CurlLibrary functions;
    static QString failure;
    // The initialiser runs once, even with several threads calling; a failure is remembered in
    // `failure` and not tried again.
    static const bool ready = [] {
        if (!OpenCurlLibrary(kCurlLibraryName, functions, failure))
            return false;
        if (functions.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK)
            return true;
        failure = QStringLiteral("The HTTP library %1 could not be initialised.").arg(QString::fromUtf8(kCurlLibraryName));
        return false;
    }();
    if (!ready)
        error = failure;
    return ready ? &functions : nullptr;
}

} // namespace platform
