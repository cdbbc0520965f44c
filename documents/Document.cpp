#include "Document.h"

#include "Readers.h"
#include "text/Quoted.h"
#include "text/Translate.h"

namespace {

// substr cuts to what is there, so input shorter than the signature compares unequal instead of
// failing.
bool startsWith(std::string_view bytes, std::string_view start)
{
    return bytes.substr(0, start.size()) == start;
}

} // namespace

DocumentFormat documentFormat(std::string_view start)
{
    // A zip archive's first local header; an empty archive starts with its
    // end record. Both kinds of office document are zip archives, told apart
    // by what they hold.
    if (startsWith(start, "PK\3\4") || startsWith(start, "PK\5\6")) {
        // ODF puts its type first, stored, so that it can be read here.
        constexpr std::string_view odfType = "mimetypeapplication/vnd.oasis.opendocument.text";
        if (start.size() > 30 && start.substr(30).starts_with(odfType))
            return DocumentFormat::Odt;
        return DocumentFormat::Docx; // or another zip, which its reader tells
    }
    // A PDF starts with its header. Readers take it anywhere in the first
    // kilobyte, but a text report that quotes one there is still text.
    if (startsWith(start, "%PDF-"))
        return DocumentFormat::Pdf;
    if (startsWith(start, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return DocumentFormat::Ole;
    return DocumentFormat::Text;
}

#if defined(CRYPTOLAB_OFFICE_READERS) || defined(CRYPTOLAB_PDF_READERS)
const OpenedModule &documentReaders(ReaderModule module)
{
    return module == ReaderModule::Pdf
               ? openModule("pdf", "cryptolab_pdf_readers", readersInterface, cryptolab_pdf_readers)
               : openModule("office", "cryptolab_office_readers", readersInterface, cryptolab_office_readers);
}
#else
const OpenedModule &documentReaders(ReaderModule)
{
    static const OpenedModule none{nullptr, "this build has no readers of documents"};
    return none;
}
#endif

namespace {

// The module that reads a format: office.so, or pdf.so.
ReaderModule readerOf(DocumentFormat format)
{
    return format == DocumentFormat::Pdf ? ReaderModule::Pdf : ReaderModule::Office;
}

// Whether this build has the readers of a format, in a module of its own.
#ifdef CRYPTOLAB_OFFICE_READERS
constexpr bool officeReadersBuilt = true;
#else
constexpr bool officeReadersBuilt = false;
#endif
#ifdef CRYPTOLAB_PDF_READERS
constexpr bool pdfReadersBuilt = true;
#else
constexpr bool pdfReadersBuilt = false;
#endif
bool readersBuilt(ReaderModule module)
{
    return module == ReaderModule::Pdf ? pdfReadersBuilt : officeReadersBuilt;
}

// The readers of a format; null in a build without them, or where their
// module cannot be opened.
const DocumentReaders *readersOf(DocumentFormat format)
{
    if (!readersBuilt(readerOf(format)))
        return nullptr;
    return static_cast<const DocumentReaders *>(documentReaders(readerOf(format)).table);
}

} // namespace

bool formatRead(DocumentFormat format)
{
    switch (format) {
    case DocumentFormat::Docx:
    case DocumentFormat::Odt:
    case DocumentFormat::Pdf:
#ifdef __EMSCRIPTEN__
        // The page reads .docx and .odt with the browser's help, and PDF
        // with pdf.js.
        return true;
#else
        if (const DocumentReaders *found = readersOf(format))
            return format == DocumentFormat::Pdf ? found->pdf != nullptr : found->office != nullptr;
        return false;
#endif
    case DocumentFormat::Text:
    case DocumentFormat::Ole:
        break;
    }
    return true;
}

// Tests the path as text, without resolving it: a/../b is refused although it would stay inside,
// while ..a and a..b/c pass, as their dots are part of a name. A backslash is refused wherever it
// stands, because Windows takes it for a separator.
bool namedOutsideDocument(std::string_view path)
{
    return path.starts_with('/') || path.find('\\') != std::string_view::npos || path == ".."
           || path.starts_with("../") || path.find("/../") != std::string_view::npos || path.ends_with("/..");
}

std::string formatsRead()
{
    std::string formats;
    if (formatRead(DocumentFormat::Docx))
        formats = ".docx, .odt";
    // The comma is added only after earlier formats, so a build with PDF alone gives "PDF" and one
    // with both gives ".docx, .odt, PDF".
    if (formatRead(DocumentFormat::Pdf))
        formats += formats.empty() ? "PDF" : ", PDF";
    return formats;
}

namespace documentTrouble {

std::string notText()
{
    // With nothing to list, the shorter message avoids empty brackets.
    const std::string formats = formatsRead();
    if (formats.empty())
        return tr("is not a text file");
    return fill(tr("is neither a text file nor a document of those read ({1})"), {formats});
}

std::string oldOrProtected()
{
    return tr("is a Word 97-2003 document (.doc) or a document protected with a password: "
              "save it as .docx or .odt without a password");
}

std::string notRead()
{
    return tr("is a document that this build of the program does not read: "
              "save the report as text, or check it in the page cryptolab.html");
}

std::string readersMissing(std::string_view why)
{
    return fill(tr("is a document, but the program's module that reads it cannot be opened ({1}): "
                   "install the program again, or check the report in the page cryptolab.html"),
                {why});
}

std::string pdfDamaged()
{
    return tr("is a damaged PDF file: it cannot be read");
}

std::string pdfProtected()
{
    return tr("is a PDF protected with a password: save it without one");
}

std::string pdfWithoutText()
{
    return tr("is a PDF without text, only pictures of pages (a scan?): the report must be text");
}

std::string tooDeepForPage()
{
    return tr("nests its text deeper than the page reads, which is no fault of the document: check it with the console, "
              "cryptolab --check");
}

std::string damagedArchive()
{
    return tr("is a damaged document: its zip archive cannot be read");
}

std::string damagedPart(std::string_view part, std::size_t line)
{
    return fill(tr("is a damaged document: its part {1} is not well-formed XML (line {2})"),
                {part, std::to_string(line)});
}

std::string strayEntry(std::string_view name)
{
    return fill(tr("holds a file named outside the document, {1}: not read, as such a file is made to do harm"),
                {quoted(name)});
}

std::string encrypted()
{
    return tr("is protected with a password: save it without one");
}

std::string unreadCompression(std::string_view compression)
{
    return fill(tr("is a document compressed with {1}, as no word processor saves one: save it again from Word or "
                   "LibreOffice"),
                {compression});
}

std::string notADocument()
{
    return fill(tr("is a zip archive, not a document of those read ({1})"), {formatsRead()});
}


std::string tooMuchText(std::size_t largest)
{
    if (largest % (std::size_t{1} << 30) == 0)
        return fill(tr("expands to more than {1} GiB, past the largest report checked"), {std::to_string(largest >> 30)});
    return fill(tr("holds more than {1} MiB of text, far past any report: not checked"), {std::to_string(largest >> 20)});
}

} // namespace documentTrouble

void prepareDocumentReading(DocumentFormat format)
{
    if (format == DocumentFormat::Text || format == DocumentFormat::Ole)
        return;
    // The module opened here, before the readers' processes are forked,
    // is theirs too, and not opened again by each.
    if (const DocumentReaders *found = readersOf(format); found && found->preparePdf)
        found->preparePdf();
}

DocumentText documentText(std::string_view bytes, DocumentFormat format, std::size_t largest)
{
    switch (format) {
    case DocumentFormat::Text:
        return {std::string(bytes), {}, false};
    case DocumentFormat::Ole:
        return {{}, documentTrouble::oldOrProtected(), false};
    case DocumentFormat::Pdf:
    case DocumentFormat::Docx:
    case DocumentFormat::Odt:
        break;
    }
    if (readersBuilt(readerOf(format))) {
        const OpenedModule &module = documentReaders(readerOf(format));
        const auto *found = static_cast<const DocumentReaders *>(module.table);
        if (!found)
            return {{}, documentTrouble::readersMissing(module.trouble), false};
        if (format == DocumentFormat::Pdf && found->pdf)
            return found->pdf(bytes, largest);
        if (format != DocumentFormat::Pdf && found->office)
            return found->office(bytes, format, largest);
    }
    (void)bytes;
    (void)largest;
    return {{}, documentTrouble::notRead(), false};
}
