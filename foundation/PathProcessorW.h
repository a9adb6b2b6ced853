#pragma once
// Free functions on file paths and URLs. Each takes its output string first;
// the output may be the same object that holds an input text.
//
// File-path rules follow platform::CurrentPathStyle(): in Posix style "/"
// separates, an absolute path begins with "/" and there are no drives; in
// Windows style "\" separates and paths begin with a drive. Where a flag asks
// for the file-path separator ("\"), the current style's separator is meant.
// URL rules always use "/".

#include "foundation/StrStoreW.h"

#include <QString>

// Makes path absolute and clean, replacing it only when the result differs.
// Posix style: a relative path is taken from the current folder; "." and ".."
// segments and repeated separators are removed lexically (links are not
// followed, the file need not exist); a trailing separator stays. Windows
// style: only a path that begins with a drive and "\" is cleaned likewise
// ("/" becomes "\"); there is no current folder to resolve other paths
// against. Results of 4096 units or more leave the path unchanged.
void GetFullPath(StrStoreW& path);
// Whether two paths name the same file: equal to the unit once both are made
// full (GetFullPath). File names differ by letter case here. An empty path
// names no file.
bool SameFilePath(const StrStoreW& first, const StrStoreW& second);

// The separator flags of ResolveRelativePath and CollapseDotSegments
// (kFilePathSeparator wins); they have the values of StrStoreW's
// kFilePathSegments and kUrlSegments.
inline constexpr unsigned kFilePathSeparator = 0x01;
inline constexpr unsigned kUrlSeparator = 0x02;
// The other flags of ResolveRelativePath.
// base names a document: its last segment is dropped unless base ends with the separator.
inline constexpr unsigned kBaseIsDocument = 0x04;
// A relative ref is written with "/" for a file path: its "/" become the
// file-path separator and kFilePathSeparator applies.
inline constexpr unsigned kRefWithSlashes = 0x08;
// A relative ref is not resolved: out is base as given.
inline constexpr unsigned kKeepBaseForRelative = 0x10;
// With kBaseIsDocument: a ref that begins with "#" joins the whole base.
inline constexpr unsigned kFragmentJoinsWholeBase = 0x20;

// Resolves ref against base. Returns 0; -1 when a ".." climbs above the
// base's root; -2 without a separator flag; -3 when collapsing dot segments
// fails. On an error out is empty.
int ResolveRelativePath(StrStoreW& out, const char16_t* base, const char16_t* ref, unsigned flags);

// The resolution of a network-path reference (one that begins with "//"):
// "file:" + ref when base is a local absolute path (a drive path in Windows
// style, a path beginning with "/" in Posix style), else base's scheme + ref
// when base has "scheme://". A "/" is appended when ref has none after its
// "//"; dot segments are collapsed. result: 0, -1 when base gives no scheme
// (out stays empty), or the collapse's error (out empty).
void MakeFileReference(StrStoreW& out, const StrStoreW& base, const StrStoreW& ref, int& result);

// Removes "." and ".." segments that stand between separators (flags: the
// separator). Returns (and stores in *result when given) 0; -1 without a
// separator flag; -2 when a ".." would climb above the first segment. On an
// error out is empty.
int CollapseDotSegments(StrStoreW& out, const char16_t* text, unsigned flags, int* result = nullptr);

// out = the part after the last "/" or ":" (isUrl) or after the last file-path
// separator (Windows style also ":"), and true; without one out = the whole
// text and false; a null path gives an empty out and false.
bool GetFileNamePart(StrStoreW& out, const char16_t* path, bool isUrl);

// The last path segment of a URL: before a query ("?") when there is one,
// otherwise the text after the last "/" that is not the final unit (so
// "s://h/dir/" gives "dir/").
inline constexpr unsigned kDropUrlFragment = 0x02;   // flag of GetLastUrlSegment: a "#" fragment goes too
void GetLastUrlSegment(StrStoreW& out, const char16_t* url, unsigned flags);

// out = url without the part from its last "#" on.
void StripFragment(StrStoreW& out, const char16_t* url);

// out = url up to, not including, its first "?".
void StripQuery(StrStoreW& out, const char16_t* url);

// With white space removed from both ends: whether a ":" comes before any "/",
// "\" or the end ("C:\x" counts as having a scheme).
bool HasScheme(const char16_t* text);

// Whether an address is a web page that may be handed to the desktop: it
// begins with "http://" or "https://" (any case). Texts from outside (an
// update server's reply, a link in a message) open only when this holds, so
// that no local file, script or other scheme is ever opened from them.
bool IsWebPageAddress(const QString& address);

// Flags of IsDrivePath (kDriveAndSeparator wins).
inline constexpr unsigned kDriveAndSeparator = 0x01;   // a letter, ":" and "\" at the start
inline constexpr unsigned kDriveLetter = 0x02;         // a letter and ":" at the start
// Windows style only: Posix style has no drives, always false.
bool IsDrivePath(const char16_t* text, unsigned flags);

// A text beginning with "file:/" (ignoring case) becomes a local path: what
// follows "file:" after all its "/"; Windows style turns "/" into "\", Posix
// style keeps one leading "/". False, and nothing changes, for other texts.
// Percent escapes are not decoded.
bool FileUrlToPath(StrStoreW& path);

// Flag of OpenDocumentInShell: a document without "file://" gets it first.
inline constexpr unsigned kOpenAsFileUrl = 0x01;
// Hands a document (a path or URL) to the desktop. Returns 1 when handed
// over; 0 for a null or empty document, and 0 after an error box when the
// desktop could not take it. owner is not used here.
int OpenDocumentInShell(void* owner, const char16_t* document, unsigned flags);
