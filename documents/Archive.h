#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// The files of a zip archive that is no document, such as Moodle's
// submissions, given to take one at a time in the archive's order, without
// its folders, each whole and let go before the next is unpacked: none
// larger than largest bytes, nor all of them together. An archive with an
// entry named outside itself ("../x"), one encrypted or damaged, is one
// trouble; the trouble, if any, after which the files given are to be let
// go too.
struct ArchiveFile {
    std::string name; // its path in the archive
    std::string bytes;
    std::int64_t modified = 0; // its time in the archive, in seconds since 1970 of the local clock
};
std::string readArchive(std::string_view bytes, std::size_t largest, const std::function<void(ArchiveFile &&)> &take);

// The same, the archive read from its file as its entries are wanted (a
// course's zip of submissions is never held whole); the file is closed
// whatever becomes of it.
std::string readArchiveFile(std::FILE *file, std::size_t largest, const std::function<void(ArchiveFile &&)> &take);

// Whether this build reads zip archives (the Windows console's does not).
bool archivesRead();

// Why an archive gives no files, in the user's language: the same words
// whichever reader finds it (this library, or the page's script).
namespace archiveTrouble {
std::string damaged();
std::string damagedFile(std::string_view name);
std::string strayEntry(std::string_view name); // named outside the archive, as ../x
std::string encrypted();
std::string unreadCompression(std::string_view compression); // LZMA and the like
std::string tooLarge(std::size_t largest);
std::string notRead(); // by a build without the zip library
std::string readersMissing(std::string_view why); // the module of readers (Readers.h) cannot be opened
} // namespace archiveTrouble
