#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct zip;

// A zip archive in memory, read through libzip: a document's package, or
// Moodle's submissions. An entry is read a piece at a time and never past
// the largest size: refused by the size the archive gives it, and stopped
// as it inflates should that size lie (a zip bomb).
class ZipArchive {
public:
    ZipArchive(std::string_view bytes, std::size_t largest);
    // An archive read from its file as its entries are wanted, never whole
    // (a course's zip of submissions); the archive closes the file.
    ZipArchive(std::FILE *file, std::size_t largest);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    bool opened() const { return archive_ != nullptr; }
    std::size_t size() const; // the entries
    // The entry's name as the archive holds it (UTF-8, or guessed from the
    // old DOS code page); empty for one that cannot be read.
    std::string name(std::size_t entry) const;
    std::optional<std::size_t> find(const std::string &name) const;

    // The first entry named as unpacking would put it outside the folder it
    // is unpacked to; whether any entry's contents are encrypted.
    std::optional<std::string> strayName() const;
    bool encrypted() const;
    // The name of the first compression of an entry that this libzip does
    // not inflate (LZMA, bzip2, Zstandard, ...), which no word processor
    // writes and Moodle never does.
    std::optional<std::string> unreadCompression() const;

    // The entry's time of modification as the archive gives it (DOS's
    // local date and time), in seconds since 1970; 0 without one.
    std::int64_t modified(std::size_t entry) const;

    // The entry's first bytes (ODF's mimetype).
    std::string start(std::size_t entry, std::size_t size) const;

    enum class Read { Done, Damaged, TooLarge, Stopped };
    // The entry's bytes, a piece at a time, to take, which returns false to
    // stop; an empty piece last.
    Read read(std::size_t entry, const std::function<bool(std::string_view piece)> &take) const;

private:
    struct Closer {
        void operator()(zip *archive) const;
    };
    std::unique_ptr<zip, Closer> archive_;
    std::size_t largest_;
};
