#pragma once

#include "Utf8.h"

#include <optional>
#include <string>
#include <string_view>

// Windows-1251 is the code page of Russian Windows; the program's texts are
// UTF-8 and every one of them has a Windows-1251 form.

// The Windows-1251 bytes of a UTF-8 text; nothing when the text is not valid
// UTF-8 or holds a character that the code page lacks.
std::optional<std::string> toWindows1251(std::string_view utf8);

// The UTF-8 text of Windows-1251 bytes; nothing when they hold 0x98, the one
// byte the code page leaves unassigned.
std::optional<std::string> fromWindows1251(std::string_view bytes);


// Text as a student's or a teacher's editor saves it, UTF-8 or Windows-1251
// (Notepad's "ANSI" on a Russian Windows), read as UTF-8: UTF-8 as it
// stands without its byte-order mark, else the whole bytes converted from
// Windows-1251, as far as the encoding allows either.
enum class TextEncoding { Detect, Utf8, Windows1251 };
struct DecodedText {
    bool decoded = false;     // false: the bytes are text in neither encoding allowed
    bool marked = false;      // they begin with UTF-8's byte-order mark
    bool windows1251 = false; // they were converted
    std::string_view utf8;    // the bytes after the mark, when they are UTF-8
    std::string converted;    // else the text converted

    std::string_view text() const { return windows1251 ? std::string_view(converted) : utf8; }
};
DecodedText decodeText(std::string_view bytes, TextEncoding encoding = TextEncoding::Detect);

// Where a UTF-8 text holds the first character Windows-1251 lacks, as the
// window and the page tell the user (in Russian): "символ «Ω» (U+03A9) в
// строке 2 нельзя записать в кодировке Windows-1251".
std::string unencodableCharacter(std::string_view utf8);

// Whether the locale's character set is Windows-1251 (LC_CTYPE from the
// environment); never on Windows, whose consoles have their own code page.
bool localeIsWindows1251();

// A text of the C library's, such as strerror's, in UTF-8: it comes in the
// locale's character set, and joined as it is to the program's UTF-8 words
// it would make a line of neither.
std::string systemText(const char *text);

// LF line ends as CR LF.
std::string withCrlf(std::string_view text);

// A UTF-8 text with LF line ends as a Windows program reads a text file:
// CR LF, Windows-1251 bytes; or, when a character has no Windows-1251 byte,
// no bytes and the message naming it (unencodableCharacter).
struct WindowsFile {
    std::optional<std::string> bytes;
    std::string error;
};
WindowsFile windowsFile(std::string_view utf8);
