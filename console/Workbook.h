#pragma once

#include "grading/Grading.h"

#include <string>

// The grade sheet as an Excel workbook (.xlsx), written with libxlsxwriter:
// its numbers numbers and its text text whatever the spreadsheet's language,
// which a CSV file cannot promise. The trouble, if it cannot be written;
// a build without the library says so.
std::string writeWorkbook(const std::string &file, const GradeSheet &sheet);

// Whether this build writes workbooks: with libxlsxwriter (not on Windows).
bool workbooksWritten();
