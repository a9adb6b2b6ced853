#pragma once
// The bodies of the fuzz targets. The fuzzers call them on generated inputs;
// the unit tests replay the kept inputs through them. A broken invariant
// aborts, so the fuzzer reports it like a crash.

#include <cstddef>
#include <cstdint>

// Arbitrary bytes as a markup configuration file: loaded with detection and
// read into a tree, with and without text.
void FuzzMarkupReader(const uint8_t* data, size_t size);

// The first byte picks a code page, the load flags and the sniff hint; the
// rest is loaded as a file. The lines must not depend on how the text was
// cut, and must survive a UTF-16 write and load.
void FuzzTextFileLoad(const uint8_t* data, size_t size);

// The first byte picks the job kind (and the clean-up options), the second
// the check switches; the rest is the document. The worker's task must
// answer in document order, within the text, with output only from tools,
// and the same way every time.
void FuzzEngineWorker(const uint8_t* data, size_t size);

// Bytes up to the first NUL are a CSS value syntax, the rest a value. The
// syntax compiles or is refused; a compiled one matches the value the same
// way every time, and a mismatch names a place inside the value.
void FuzzCssValueSyntax(const uint8_t* data, size_t size);

// The bytes as the update server's reply: every line reads as one command
// or none, with an argument taken from that line alone.
void FuzzUpdateReply(const uint8_t* data, size_t size);
