#pragma once
// The one message a second start sends to the running instance over its
// local socket: its command line (any length) and the folder it was typed
// in, so that relative file names mean what they meant to the user.
//
// Layout, integers little-endian:
//   "ZOV1"  message (u32)  param (u32)  text length (u32)  text
//   folder length (u32)  folder
// Both fields are file-name bytes (platform::EncodeFileName), so that a name
// or folder that is not UTF-8 arrives as the bytes it was. The text of an
// argument message is each argument followed by a NUL, which no argument can
// hold; that of a command line message, which starts of older builds send,
// is the arguments joined into one line.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>

struct HandOverFrame {
    // The message that carries a command line, as its arguments, to the running instance.
    static constexpr uint32_t kArgumentsMessage = 0x8002;
    // The same as one text, to be split into its arguments (commandLine holds it).
    static constexpr uint32_t kCommandLineMessage = 0x8001;
    // A length above this is no command line: the frame is refused before
    // anything is kept for it. (A whole Linux command line is a few MiB at most.)
    static constexpr uint32_t kMaxFieldBytes = 16u * 1024 * 1024;
    // Nor are more arguments than this (each argument of a command line takes
    // a pointer of argv beside its text, which the same few MiB must hold).
    static constexpr qsizetype kMaxArguments = 1024 * 1024;

    enum class Status { Incomplete, Complete, Bad };

    uint32_t message = kArgumentsMessage;
    uint32_t param = 0;
    QStringList arguments;   // of kArgumentsMessage
    QString commandLine;     // of kCommandLineMessage
    QString folder;

    QByteArray Encode() const;
    // Reads the frame at the start of bytes. Complete: *this holds it and
    // used the bytes it took. Incomplete: more bytes must come first. Bad: a
    // wrong magic, a length over kMaxFieldBytes, more than kMaxArguments
    // arguments or arguments that do not end with their NUL; the connection is
    // useless.
    Status Decode(QByteArrayView bytes, qsizetype& used);
};
