#pragma once

#include "Document.h"

#include <cstddef>
#include <string>
#include <string_view>

// A document read apart from the program: the libraries that read
// documents (poppler, libzip, expat) parse what a student sent, and a file
// made to take them minutes, gigabytes or a crash must cost one trouble, not
// the teacher's run. Where the system can fork, the documents are read by a
// child process with limits on its time and memory, one forked for the run
// and forked again after a document that ends it; whatever becomes of one
// document, the others are still checked. Elsewhere as documentText reads
// them.

// The limits: a report of a few pages is read in well under a second; a
// document of thousands of pages in a few.
inline constexpr unsigned documentSeconds = 5;                      // by the clock, from when it is given
inline constexpr std::size_t documentMemory = std::size_t{512} << 20; // of the child's data

DocumentText containedDocumentText(std::string_view bytes, DocumentFormat format, std::size_t largest);

namespace documentTrouble {
std::string tooSlow();      // past the time limit
std::string readerFailed(); // the reading process ended otherwise (a crash)
} // namespace documentTrouble
