#pragma once

#include "Document.h"

#include <cstddef>
#include <string>
#include <string_view>

// A document read apart from the program: the libraries that read
// documents (poppler, libzip, expat) parse what a student sent, and a file
// made to take them minutes, gigabytes or a crash must cost one trouble, not
// the teacher's run. Where the system can fork, the document is read in a
// child process with limits on its time and memory, and whatever becomes of
// it, the others are still checked; elsewhere as documentText reads it.

// The limits: a report of a few pages is read in well under a second; a
// document of thousands of pages in a few.
inline constexpr unsigned documentSeconds = 5;                    // of the processor, and twice that of the clock
inline constexpr std::size_t documentMemory = std::size_t{512} << 20; // of the child's data

DocumentText containedDocumentText(std::string_view bytes, DocumentFormat format, std::size_t largest);

namespace documentTrouble {
std::string tooSlow();      // past the time limit
std::string readerFailed(); // the reading process ended otherwise (a crash)
} // namespace documentTrouble
