#pragma once
// Turns UTF-16 text into the UTF-8 that documents hold, with every line break
// (CR, LF or CR LF) written CR LF. A text may come in pieces: a CR at the end of
// one piece and an LF at the start of the next make one break, and a surrogate
// pair split between pieces is joined. A lone surrogate becomes U+FFFD, which
// keeps the text's UTF-16 length.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

class CrlfUtf8Encoder {
public:
    // Units encoded per step; out grows by at most three bytes per unit.
    static constexpr qsizetype kChunkUnits = qsizetype(1) << 18;

    // The state between pieces lives with the caller, so one encoder may be
    // made per piece.
    CrlfUtf8Encoder(bool& pendingCr, char16_t& pendingHighSurrogate)
        : pendingCr_(pendingCr), pendingHigh_(pendingHighSurrogate)
    {
    }

    // Appends the encoded piece to out.
    void encode(QStringView text, QByteArray& out);
    // Appends text that is UTF-8 already, well-formed and cut between
    // characters (a file read as UTF-8), with only its line breaks changed: it
    // gives the bytes encode would give for the same text decoded to UTF-16.
    void encodeUtf8(QByteArrayView utf8, QByteArray& out);
    // Ends the text: a high surrogate left at the very end becomes U+FFFD.
    void finish(QByteArray& out);

    // A whole text at once.
    static QByteArray encodeText(QStringView text);

private:
    bool& pendingCr_;
    char16_t& pendingHigh_;
};
