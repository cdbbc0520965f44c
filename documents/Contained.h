#pragma once

#include "Document.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// A document read apart from the program: the libraries that read
// documents (poppler, libzip, expat) parse what a student sent, and a file
// made to take them minutes, gigabytes or a crash must cost one trouble, not
// the teacher's run. Where the system can fork, the documents are read by
// child processes with limits on their time and memory, kept for the run
// and forked again after a document that ends one; whatever becomes of one
// document, the others are still checked. Elsewhere as documentText reads
// them.

// The limits: a report of a few pages is read in well under a second; a
// document of thousands of pages in a few.
inline constexpr unsigned documentSeconds = 5;                      // by the clock, from when it is given
inline constexpr std::size_t documentMemory = std::size_t{512} << 20; // of the child's data

// Documents read side by side, by as many children as the computer has
// cores (up to four), and taken in the order they were given: a folder of
// PDFs is read in a fraction of the time one child takes.
class ContainedReaders {
public:
    ContainedReaders();
    ContainedReaders(const ContainedReaders &) = delete;
    ContainedReaders &operator=(const ContainedReaders &) = delete;
    ~ContainedReaders();

    // Gives a document to be read as documentText reads it, within the
    // limits above; its bytes are not needed after this.
    void give(std::string_view bytes, DocumentFormat format, std::size_t largest);
    // The text of the oldest document given and not yet taken; there must
    // be one.
    DocumentText take();

private:
    // Whether every child is reading: a document given now waits for one.
    bool full() const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

namespace documentTrouble {
std::string tooSlow();      // past the time limit
std::string readerFailed(); // the reading process ended otherwise (a crash)
} // namespace documentTrouble
