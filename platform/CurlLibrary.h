#pragma once
// libcurl, opened at the first transfer rather than linked: the library and the
// eighteen or so it brings (TLS, Kerberos, LDAP, SSH, ...) would otherwise be
// mapped and relocated at every start of the program, which costs more than a
// window's worth of start-up time, while most runs never download anything.

#include <QString>

#include <curl/curl.h>

namespace platform {

// The functions of libcurl the HTTP client calls, as found in the library.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_setopt) multi_setopt = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_socket_action) multi_socket_action = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
};

// The system's libcurl.
inline constexpr char kCurlLibraryName[] = "libcurl.so.4";

// The library, opened and initialised at the first call and kept for the run;
// null when it cannot be opened or lacks a function, with `error` saying so for
// the user (the same answer at every later call).
const CurlLibrary* LoadCurlLibrary(QString& error);

// Opens the named library and looks its functions up, without keeping it or
// initialising it: null and `error` when it is missing or incomplete.
const CurlLibrary* OpenCurlLibrary(const char* fileName, CurlLibrary& functions, QString& error);

} // namespace platform
