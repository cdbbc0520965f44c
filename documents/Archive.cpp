/*
 * Passes zip archives to the reader functions in the office module's table, and words the troubles
 * that leave an archive without files. Both reading functions ask for that table first. When there
 * is none, take is not called and the caller gets the reason as the returned string.
 */
#include "Archive.h"

#include "Readers.h"

#include "text/Quoted.h"
#include "text/Translate.h"

namespace archiveTrouble {

std::string damaged()
{
    return tr("is a damaged zip archive: it cannot be read");
}

std::string damagedFile(std::string_view name)
{
    return fill(tr("is a damaged zip archive: its file {1} cannot be read"), {quoted(name)});
}

std::string strayEntry(std::string_view name)
{
    return fill(tr("holds a file named outside the archive, {1}: nothing read, as such a file is made to do harm"),
                {quoted(name)});
}

std::string unreadCompression(std::string_view compression)
{
    return fill(tr("is compressed with {1}, which is not read: pack it again as an ordinary zip"), {compression});
}

std::string encrypted()
{
    return tr("is protected with a password: pack it again without one");
}

std::string tooLarge(std::size_t largest)
{
    // The shift gives whole GiB and drops any fraction: 2147483648 bytes show as 2, and one and a
    // half GiB as 1.
    return fill(tr("expands to more than {1} GiB, past the most that is read"), {std::to_string(largest >> 30)});
}

std::string notRead()
{
    return tr("is a zip archive, which this build of the program does not read: unpack it, and give its folder");
}

std::string readersMissing(std::string_view why)
{
    return fill(tr("is a zip archive, but the program's module that reads it cannot be opened ({1}): "
                   "install the program again, or unpack the archive and give its folder"),
                {why});
}

} // namespace archiveTrouble

namespace {

// The reader of zip archives; null in a build without one, or where the
// module of readers cannot be opened.
const DocumentReaders *zipReader()
{
#ifdef CRYPTOLAB_OFFICE_READERS
    const auto *readers = static_cast<const DocumentReaders *>(documentReaders(ReaderModule::Office).table);
    // A module that did not open and one whose table has no archive function both come out as
    // null, so callers test one pointer.
    return readers && readers->archive ? readers : nullptr;
#else
    return nullptr;
#endif
}

// Why an archive is not read by a build without a reader of zip archives.
std::string unread()
{
#ifdef CRYPTOLAB_OFFICE_READERS
    // Only a missing table has a trouble to quote; a module that opened without an archive
    // function gets the plain answer below.
    if (const OpenedModule &module = documentReaders(ReaderModule::Office); !module.table)
        return archiveTrouble::readersMissing(module.trouble);
#endif
    return archiveTrouble::notRead();
}

} // namespace

bool archivesRead()
{
    // Looks at the module as well as the build, so this is false too where the module cannot be
    // opened.
    return zipReader() != nullptr;
}

std::string readArchive(std::string_view bytes, std::size_t largest, const std::function<void(ArchiveFile &&)> &take)
{
    const DocumentReaders *readers = zipReader();
    return readers ? readers->archive(bytes, largest, take) : unread();
}

std::string readArchiveFile(std::FILE *file, std::size_t largest, const std::function<void(ArchiveFile &&)> &take)
{
    if (const DocumentReaders *readers = zipReader())
        return readers->archiveFile(file, largest, take);
    // The file is this function's to close, and here no reader takes it over.
    std::fclose(file);
    return unread();
}
