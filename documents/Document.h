#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reports as students hand them in: plain text, or a document of a word
// processor (.docx, .odt) or a PDF, whose text is read out as lines. Knows
// nothing of what the text says.

enum class DocumentFormat {
    Text,     // anything else: read as text
    Docx, // Office Open XML (Word, LibreOffice, Google Docs), or another zip archive, which its reader tells
    Odt,  // OpenDocument Text (LibreOffice)
    Pdf,
    Ole, // Word 97-2003 (.doc), or any Office file protected with a password
};

// The format that the first bytes of a file show (a few bytes are enough):
// documents are told by what they are, not by their names.
DocumentFormat documentFormat(std::string_view start);

// Whether the program reads documents of this format: PDF and the others need
// libraries that a build may lack (the Windows console's), which the others
// open the first time they are asked (Readers.h).
bool formatRead(DocumentFormat format);

struct DocumentText {
    std::string text;    // UTF-8, a line each paragraph, each ended by LF
    std::string trouble; // when not empty, why there is no text, and text is empty
    // The lines are rebuilt from where the words stand on the page (a PDF),
    // so a line's blanks, its empty neighbours and where it is broken are
    // the page's layout, not the student's.
    bool pageLayout = false;
};

// The most text a document gives: a report of many protocols is a few
// hundred KB (a DES protocol is about 10 KB), and a document that makes
// more is a made one, such as an .odt whose few KB of spaces expand to a
// GB. 64 MiB keeps a reader's peak memory to a few hundred MB.
inline constexpr std::size_t largestDocumentText = std::size_t{64} << 20;

// The text of a document of a format other than Text, never more than
// largestDocumentText bytes of it, nor a part of the document larger than
// largest. Troubles are in the user's language.
DocumentText documentText(std::string_view bytes, DocumentFormat format, std::size_t largest);

// Readies the reader of a format once for the run: its module opened, and
// what a reader sets up for every document (poppler's global parameters)
// set up once, both inherited by the processes that ContainedReaders forks.
void prepareDocumentReading(DocumentFormat format);

// The documents read besides text, for a message: ".docx, .odt, PDF", or
// empty in a build that reads none.
std::string formatsRead();

// Whether a document's entry is named as unpacking would put it outside
// the folder it is unpacked to ("../x", "/etc/x", "a\\x"): no word processor
// writes one, and such a file is read by neither reader.
bool namedOutsideDocument(std::string_view entry);

// Why a document has no text, in the user's language: the same words
// whichever reader finds it (this library, or the page's script).
namespace documentTrouble {
std::string notText();                 // neither text nor a document read
std::string oldOrProtected();          // Word 97-2003, or protected by Office
std::string notRead();                 // a format this build does not read
std::string readersMissing(std::string_view why); // the module of readers (Readers.h) cannot be opened
std::string pdfDamaged();
std::string pdfProtected();
std::string pdfWithoutText();          // a scan
std::string tooDeepForPage();          // elements nested past the browser's parser, in the page
std::string damagedArchive();
std::string damagedPart(std::string_view part, std::size_t line);
std::string strayEntry(std::string_view name); // named outside the document, as ../x
std::string encrypted();               // a zip's entries encrypted
std::string unreadCompression(std::string_view compression); // a zip's entries compressed as no word processor does
std::string notADocument();            // a zip archive of something else
std::string tooMuchText(std::size_t largest); // largest in bytes, a whole number of MiB
} // namespace documentTrouble
