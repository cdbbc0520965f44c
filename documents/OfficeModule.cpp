// The entry of office.so: .docx, .odt and zip archives, by libzip and expat.

#include "Readers.h"

namespace {

constexpr DocumentReaders readers{readersInterface, officeText, nullptr, nullptr, zipArchiveFiles, zipFileFiles};

} // namespace

extern "C" __attribute__((visibility("default"))) const void *cryptolab_office_readers()
{
    return &readers;
}
