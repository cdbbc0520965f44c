// The entry of documents.so: its readers, each where its libraries were found.

#include "Readers.h"

namespace {

constexpr DocumentReaders readers{
    readersInterface,
#ifdef CRYPTOLAB_OFFICE
    officeText,
#else
    nullptr,
#endif
#ifdef CRYPTOLAB_PDF
    pdfText,
    preparePdfReading,
#else
    nullptr,
    nullptr,
#endif
#ifdef CRYPTOLAB_OFFICE
    zipArchiveFiles,
#else
    nullptr,
#endif
};

} // namespace

extern "C" __attribute__((visibility("default"))) const void *cryptolab_document_readers()
{
    return &readers;
}
