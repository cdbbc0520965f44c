#pragma once

#include "Archive.h"
#include "Document.h"
#include "Module.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The readers that need libraries of their own, libzip and expat for .docx
// and .odt (and Moodle's zip archives), poppler for PDF: built as the module
// documents.so (Module.h), which documentText and readArchive open the first
// time a document or an archive is met. A reader the module was built
// without is null.
struct DocumentReaders {
    std::uint32_t interface; // readersInterface
    DocumentText (*office)(std::string_view bytes, DocumentFormat format, std::size_t largest);
    DocumentText (*pdf)(std::string_view bytes, std::size_t largest);
    // Readies the PDF reader once for the run, before processes are forked
    // to read PDFs.
    void (*preparePdf)();
    // readArchive's (Archive.h).
    std::string (*archive)(std::string_view bytes, std::size_t largest, const std::function<void(ArchiveFile &&)> &take);
};
// Changed with DocumentReaders or with the types it passes.
inline constexpr std::uint32_t readersInterface = 1;

// The module's entry, giving its DocumentReaders. Weak: a program linked
// with the readers themselves (the unit tests) has it, and calls it without
// opening the module; the others have none, and open the module.
extern "C" const void *cryptolab_document_readers() __attribute__((weak));

// The readers, from the module opened once for the run, or linked in; null
// where there are none, with the module's trouble.
const OpenedModule &documentReaders();

// Each reader, defined in its library's source.
DocumentText officeText(std::string_view bytes, DocumentFormat format, std::size_t largest);
DocumentText pdfText(std::string_view bytes, std::size_t largest);
void preparePdfReading();
std::string zipArchiveFiles(std::string_view bytes, std::size_t largest,
                            const std::function<void(ArchiveFile &&)> &take);
