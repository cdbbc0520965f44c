#pragma once

#include "Document.h"

// The readers of each format, behind documentText, each built where its
// libraries are.

// .docx and .odt.
DocumentText officeText(std::string_view bytes, DocumentFormat format, std::size_t largest);
// PDF.
DocumentText pdfText(std::string_view bytes, std::size_t largest);
// Readies the PDF reader once for the run, before processes are forked to
// read PDFs.
void preparePdfReading();
