// The entry of pdf.so: PDF, by poppler.

#include "Readers.h"

namespace {

constexpr DocumentReaders readers{readersInterface, nullptr, pdfText, preparePdfReading, nullptr, nullptr};

} // namespace

extern "C" __attribute__((visibility("default"))) const void *cryptolab_pdf_readers()
{
    return &readers;
}
