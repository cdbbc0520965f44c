#pragma once

#include "Archive.h"
#include "Document.h"
#include "Module.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// The readers that need libraries of their own, built as two modules
// (Module.h) that documentText and readArchive open the first time a
// document or an archive of theirs is met: office.so, with libzip and expat,
// for .docx and .odt and Moodle's zip archives; pdf.so, with poppler and the
// two dozen libraries it brings (NSS, fonts, images), for PDF. Each fills
// its own members of the table, and leaves the others null.
struct DocumentReaders {
    std::uint32_t interface; // readersInterface
    DocumentText (*office)(std::string_view bytes, DocumentFormat format, std::size_t largest);
    DocumentText (*pdf)(std::string_view bytes, std::size_t largest);
    // Readies the PDF reader once for the run, before processes are forked
    // to read PDFs.
    void (*preparePdf)();
    // readArchive's and readArchiveFile's (Archive.h).
    std::string (*archive)(std::string_view bytes, std::size_t largest, const std::function<void(ArchiveFile &&)> &take);
    std::string (*archiveFile)(std::FILE *file, std::size_t largest, const std::function<void(ArchiveFile &&)> &take);
};
// Changed with DocumentReaders or with the types it passes.
inline constexpr std::uint32_t readersInterface = 3;

// The modules' entries, each giving its DocumentReaders. Weak: a program
// linked with the readers themselves (the unit tests) has them, and calls
// them without opening the modules; the others have none, and open them.
extern "C" const void *cryptolab_office_readers() __attribute__((weak));
extern "C" const void *cryptolab_pdf_readers() __attribute__((weak));

// The readers of a module, opened once for the run, or linked in; null
// where there are none, with the module's trouble.
enum class ReaderModule { Office, Pdf };
const OpenedModule &documentReaders(ReaderModule module);

// Each reader, defined in its library's source.
DocumentText officeText(std::string_view bytes, DocumentFormat format, std::size_t largest);
DocumentText pdfText(std::string_view bytes, std::size_t largest);
void preparePdfReading();
std::string zipArchiveFiles(std::string_view bytes, std::size_t largest,
                            const std::function<void(ArchiveFile &&)> &take);
std::string zipFileFiles(std::FILE *file, std::size_t largest, const std::function<void(ArchiveFile &&)> &take);
