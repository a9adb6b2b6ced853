#pragma once
// File names between the system, which holds them as bytes, and the program,
// which handles them as UTF-16 text.
//
// Linux allows any bytes but "/" and NUL in a name, and a name need not be
// UTF-8. Qt's own conversion (QFile::decodeName) turns every byte that is not
// part of UTF-8 into U+FFFD, so a file so named could be shown but never be
// opened or saved again under its name. Here each such byte becomes a lone low
// surrogate U+DC80..U+DCFF instead, a unit that no UTF-8 text decodes to, and
// EncodeFileName turns it back into that byte: every name the file system
// holds comes back as the very same bytes. A name that is UTF-8 decodes and
// encodes exactly as with Qt's conversion.
//
// Whatever hands a document's name to the system encodes it here, and
// whatever takes a name from the system (the command line, the current
// folder) decodes it here.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

QString DecodeFileName(QByteArrayView bytes);
// A lone surrogate that DecodeFileName never gives becomes U+FFFD, as in UTF-8.
QByteArray EncodeFileName(QStringView name);
// The process's current folder, decoded as above; empty when it cannot be read.
QString CurrentFolder();
// Whether the encoded name names anything (following symbolic links).
bool FileExists(QStringView name);

} // namespace platform
