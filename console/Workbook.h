#pragma once

#include "grading/Grading.h"

#include <cstdint>
#include <string>

// The grade sheet as an Excel workbook (.xlsx), written with libxlsxwriter:
// its numbers numbers and its text text whatever the spreadsheet's language,
// which a CSV file cannot promise. The trouble, if it cannot be written;
// a build without the library says so.
std::string writeWorkbook(const std::string &file, const GradeSheet &sheet);

// Whether this build writes workbooks: with libxlsxwriter (not on Windows).
bool workbooksWritten();

// The writer, built as the module workbook.so (documents/Module.h) with
// libxlsxwriter, opened the first time a workbook is asked for.
struct WorkbookWriter {
    std::uint32_t interface; // writerInterface
    std::string (*write)(const std::string &file, const GradeSheet &sheet);
};
// Changed with WorkbookWriter or with the types it passes.
inline constexpr std::uint32_t writerInterface = 1;

// The module's entry, giving its WorkbookWriter; weak, as the readers'
// (documents/Readers.h).
extern "C" const void *cryptolab_workbook_writer() __attribute__((weak));
