#!/usr/bin/env python3
"""Writes the encoding fixtures and their manifest with Python's own codecs,
so that the bytes do not come from the code under test.

Each fixture holds a label line and a line of text native to its code page,
CR LF after every line; single-byte pages add a line of every byte from 0x20
up. The manifest (manifest.tsv) lists: file, code page given to the load
(-1 detects), load flags, the code page and mark the load must find, and the
text of the second line ("-" when not checked)."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))

# code page, Python codec, native text, single-byte
PAGES = [
    (437, "cp437", "Grüße ½ ± ° ░▒▓ ╔═╗", True),
    (737, "cp737", "Καλημέρα κόσμε", True),
    (775, "cp775", "Ąčęėįšųūž", True),
    (850, "cp850", "Grüße, Café, Ñandú ¿?", True),
    (852, "cp852", "Příliš žluťoučký kůň", True),
    (855, "cp855", "Привет мир", True),
    (857, "cp857", "Iğdır Şişli çöğüş", True),
    (858, "cp858", "Café 20€", True),
    (860, "cp860", "Coração, ação, João", True),
    (861, "cp861", "Þórður Ðæ", True),
    (862, "cp862", "שלום עולם", True),
    (863, "cp863", "Québec, à l'été", True),
    (864, "cp864", "٠١٢٣ ¢£", True),
    (865, "cp865", "Blåbærsyltetøy", True),
    (866, "cp866", "Съешь же ещё этих", True),
    (869, "cp869", "Καλημέρα", True),
    (874, "cp874", "สวัสดีครับ", True),
    (932, "cp932", "日本語のテキスト、ｶﾀｶﾅ", False),
    (936, "gbk", "简体中文测试", False),
    (949, "cp949", "한국어 텍스트", False),
    (950, "cp950", "繁體中文測試", False),
    (1200, "utf_16_le", "Grüße 日本 😀", False),
    (1201, "utf_16_be", "Grüße 日本 😀", False),
    (1250, "cp1250", "Příliš žluťoučký kůň úpěl ďábelské ódy", True),
    (1251, "cp1251", "Съешь же ещё этих мягких французских булок", True),
    (1252, "cp1252", "Grüße, Café – “quoted” €5", True),
    (1253, "cp1253", "Καλημέρα κόσμε", True),
    (1254, "cp1254", "Iğdır Şişli", True),
    (1255, "cp1255", "שלום עולם", True),
    (1256, "cp1256", "مرحبا بالعالم", True),
    (1257, "cp1257", "Ąčęėįšųūž", True),
    (1258, "cp1258", "Vie\u0323t Nam", True),
    (1361, "johab", "한국어", False),
    (10000, "mac_roman", "Grüße • ƒ ∂", True),
    (10007, "mac_cyrillic", "Привет мир", True),
    (12000, "utf_32_le", "Grüße 日本 😀", False),
    (12001, "utf_32_be", "Grüße 日本 😀", False),
    (20127, "ascii", "plain ASCII text", True),
    (20866, "koi8_r", "Привет мир", True),
    (20932, "euc_jp", "日本語テキスト", False),
    (21866, "koi8_u", "Привіт світ", True),
    (28591, "iso8859_1", "Grüße ½", True),
    (28592, "iso8859_2", "Příliš žluťoučký", True),
    (28593, "iso8859_3", "Ħ ĝ ŝ ċ ż", True),
    (28594, "iso8859_4", "Ąčęėįšųūž ĸ", True),
    (28595, "iso8859_5", "Привет мир", True),
    (28596, "iso8859_6", "مرحبا", True),
    (28597, "iso8859_7", "Καλημέρα", True),
    (28598, "iso8859_8", "שלום עולם", True),
    (28599, "iso8859_9", "Iğdır Şişli", True),
    (28603, "iso8859_13", "Ąčęėįšųūž", True),
    (28605, "iso8859_15", "Grüße €", True),
    (38598, "iso8859_8", "שלום עולם", True),
    (50220, "iso2022_jp", "日本語テキスト", False),
    (50221, "iso2022_jp", "日本語テキスト", False),
    (50222, "iso2022_jp", "日本語テキスト", False),
    (50225, "iso2022_kr", "한국어", False),
    (51932, "euc_jp", "日本語テキスト", False),
    (51936, "gb2312", "简体中文", False),
    (51949, "euc_kr", "한국어", False),
    (54936, "gb18030", "简体中文 😀", False),
    (65000, "utf_7", "Grüße 日本", False),
]

# Pages a load must be told not to run the Unicode test for: their bytes hold NULs.
NO_UNICODE_TEST = {1201, 12000, 12001}


def encode_lines(lines, codec):
    # Line by line, as the store writes: a stateful page ends each piece in its initial state.
    out = b""
    for line in lines:
        out += line.encode(codec) + "\r\n".encode(codec)
    return out


def all_bytes_line(code_page):
    top = 0x80 if code_page == 20127 else 0x100
    return bytes(range(0x20, top))


def main():
    manifest = ["# file\tgiven\tflags\tfound\tmark\tsecond line"]
    for code_page, codec, text, single_byte in PAGES:
        name = f"cp{code_page}.txt"
        data = encode_lines([f"code page {code_page}", text], codec)
        if single_byte:
            data += all_bytes_line(code_page) + b"\r\n"
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
        flags = 2 if code_page in NO_UNICODE_TEST else 0
        manifest.append(f"{name}\t{code_page}\t{flags}\t{code_page}\t0\t{text}")

    unicode_text = "Grüße 日本 😀"
    detected = [
        ("utf8-mark.txt", b"\xEF\xBB\xBF" + encode_lines(["UTF-8", unicode_text], "utf_8"), -1, 0, 65001, 1),
        ("utf8-nomark.txt", encode_lines(["UTF-8", unicode_text], "utf_8"), -1, 0, 65001, 0),
        ("utf16le-mark.txt", b"\xFF\xFE" + encode_lines(["UTF-16", unicode_text], "utf_16_le"), -1, 0, 1200, 1),
        ("utf16le-nomark.txt", encode_lines(["UTF-16", unicode_text], "utf_16_le"), -1, 0, 1200, 0),
        ("utf16be-mark.txt", b"\xFE\xFF" + encode_lines(["UTF-16", unicode_text], "utf_16_be"), -1, 0, 1201, 1),
        # Without a mark big-endian text cannot be told apart; the caller names it.
        ("utf16be-nomark.txt", encode_lines(["UTF-16", unicode_text], "utf_16_be"), 1201, 2, 1201, 0),
        ("empty.txt", b"", -1, 0, 0, 1),
        ("mark-only-utf8.txt", b"\xEF\xBB\xBF", -1, 0, 65001, 1),
        ("mark-only-utf16le.txt", b"\xFF\xFE", -1, 0, 1200, 1),
    ]
    for name, data, given, flags, found, mark in detected:
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
        second = unicode_text if data.count(b"\n") >= 2 else "-"
        manifest.append(f"{name}\t{given}\t{flags}\t{found}\t{mark}\t{second}")

    with open(os.path.join(HERE, "manifest.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
