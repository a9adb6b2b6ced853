#pragma once
// The one message a second start sends to the running instance over its
// local socket: the command line (any length) and the folder it was typed
// in, so that relative file names mean what they meant to the user.
//
// Layout, integers little-endian:
//   "ZOV1"  message (u32)  param (u32)  text length (u32)  text (UTF-8)
//   folder length (u32)  folder (UTF-8)

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

struct HandOverFrame {
    // The message that carries a command line to the running instance.
    static constexpr uint32_t kCommandLineMessage = 0x8001;
    // A length above this is no command line: the frame is refused before
    // anything is kept for it. (A whole Linux command line is a few MiB at most.)
    static constexpr uint32_t kMaxFieldBytes = 16u * 1024 * 1024;

    enum class Status { Incomplete, Complete, Bad };

    uint32_t message = kCommandLineMessage;
    uint32_t param = 0;
    QString text;
    QString folder;

    QByteArray Encode() const;
    // Reads the frame at the start of bytes. Complete: *this holds it and
    // used the bytes it took. Incomplete: more bytes must come first. Bad: a
    // wrong magic or a length over kMaxFieldBytes; the connection is useless.
    Status Decode(QByteArrayView bytes, qsizetype& used);
};
