#pragma once

#include "Document.h"

// The readers of each format, behind documentText, each built where its
// libraries are.

// .docx and .odt.
DocumentText officeText(std::string_view bytes, DocumentFormat format, std::size_t largest);
// PDF.
DocumentText pdfText(std::string_view bytes, std::size_t largest);

// "expands to more than N GiB", for a document whose text would be past largest.
std::string tooMuchText(std::size_t largest);
