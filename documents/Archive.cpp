#include "Archive.h"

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
    return fill(tr("expands to more than {1} GiB, past the most that is read"), {std::to_string(largest >> 30)});
}

std::string notRead()
{
    return tr("is a zip archive, which this build of the program does not read: unpack it, and give its folder");
}

} // namespace archiveTrouble

#ifdef CRYPTOLAB_OFFICE
#include "Zip.h"

#include <optional>

bool archivesRead()
{
    return true;
}

std::string readArchive(std::string_view bytes, std::size_t largest, const std::function<void(ArchiveFile &&)> &take)
{
    const ZipArchive archive(bytes, largest);
    if (!archive.opened())
        return archiveTrouble::damaged();
    if (const std::optional<std::string> name = archive.strayName())
        return archiveTrouble::strayEntry(*name);
    if (archive.encrypted())
        return archiveTrouble::encrypted();
    if (const std::optional<std::string> compression = archive.unreadCompression())
        return archiveTrouble::unreadCompression(*compression);
    std::size_t total = 0;
    for (std::size_t entry = 0; entry < archive.size(); ++entry) {
        std::string name = archive.name(entry);
        if (name.empty() || name.ends_with('/'))
            continue;
        std::string contents;
        const ZipArchive::Read read = archive.read(entry, [&](std::string_view piece) {
            total += piece.size();
            contents.append(piece);
            return total <= largest;
        });
        if (read == ZipArchive::Read::Damaged)
            return archiveTrouble::damagedFile(name);
        if (read != ZipArchive::Read::Done)
            return archiveTrouble::tooLarge(largest);
        take({std::move(name), std::move(contents), archive.modified(entry)});
    }
    return {};
}

#else

bool archivesRead()
{
    return false;
}

std::string readArchive(std::string_view, std::size_t, const std::function<void(ArchiveFile &&)> &)
{
    return archiveTrouble::notRead();
}

#endif

ArchiveFiles archiveFiles(std::string_view bytes, std::size_t largest)
{
    ArchiveFiles files;
    files.trouble = readArchive(bytes, largest, [&](ArchiveFile &&file) { files.files.push_back(std::move(file)); });
    if (!files.trouble.empty())
        files.files.clear();
    return files;
}
