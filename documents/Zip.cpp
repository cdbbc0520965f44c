/*
 * Opens a zip through libzip, from bytes in memory or from a file, and hands each file's name,
 * contents and time to a callback. A constructor that fails leaves archive_ null, so opened() is
 * asked before the entries are used. filesOf first refuses the whole archive for a stray name,
 * encryption or a compression it cannot inflate, before any contents are read. Then it reads entry
 * by entry under two limits: read holds one entry to largest_, and filesOf holds the sum of them
 * to the same figure.
 */
#include "Zip.h"

#include "Archive.h"
#include "Document.h"
#include "Readers.h"

#include <zip.h>

namespace {

// Closes an entry's handle on every way out of start and read.
struct FileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};

} // namespace

void ZipArchive::Closer::operator()(zip *archive) const
{
    // The archive is only read, so it is dropped without writing anything back. This frees the
    // source too, which the archive took over when it opened.
    zip_discard(archive);
}

ZipArchive::ZipArchive(std::string_view bytes, std::size_t largest) : largest_(largest)
{
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the bytes with the caller: libzip does not free them, and they must outlive
    // this object.
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
        archive_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
        // Only a successful open takes over the source; after a failed one it has to be freed
        // here.
        if (!archive_)
            zip_source_free(source);
    }
    zip_error_fini(&error);
}

ZipArchive::ZipArchive(std::FILE *file, std::size_t largest) : largest_(largest)
{
    zip_error_t error;
    zip_error_init(&error);
    // The source owns the file from here, and closes it.
    zip_source_t *source = zip_source_filep_create(file, 0, -1, &error);
    if (source) {
        archive_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
        if (!archive_)
            zip_source_free(source);
    } else {
        // With no source made, nothing else would close the file.
        std::fclose(file);
    }
    zip_error_fini(&error);
}

ZipArchive::~ZipArchive() = default;

std::size_t ZipArchive::size() const
{
    const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    // libzip gives -1 for a null archive; as 0 entries it makes the loops over size() do nothing.
    return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::string ZipArchive::name(std::size_t entry) const
{
    const char *name = zip_get_name(archive_.get(), entry, ZIP_FL_ENC_GUESS);
    return name ? name : "";
}

std::optional<std::size_t> ZipArchive::find(const std::string &name) const
{
    const zip_int64_t at = zip_name_locate(archive_.get(), name.c_str(), 0);
    return at >= 0 ? std::optional(static_cast<std::size_t>(at)) : std::nullopt;
}

std::optional<std::string> ZipArchive::strayName() const
{
    for (std::size_t i = 0; i < size(); ++i) {
        // The raw bytes are judged, not the converted name that name() gives, and the name
        // returned is raw too.
        const char *name = zip_get_name(archive_.get(), i, ZIP_FL_ENC_RAW);
        if (name && namedOutsideDocument(name))
            return std::string(name);
    }
    return std::nullopt;
}

bool ZipArchive::encrypted() const
{
    for (std::size_t i = 0; i < size(); ++i) {
        zip_stat_t stat;
        // A field of stat counts only where its bit in valid is set. One encrypted entry settles
        // the answer.
        if (zip_stat_index(archive_.get(), i, 0, &stat) == 0 && (stat.valid & ZIP_STAT_ENCRYPTION_METHOD)
            && stat.encryption_method != ZIP_EM_NONE)
            return true;
    }
    return false;
}

std::optional<std::string> ZipArchive::unreadCompression() const
{
    for (std::size_t i = 0; i < size(); ++i) {
        zip_stat_t stat;
        // Passes over an entry whose method is not known or can be inflated; the 0 asks about
        // decompression, not compression.
        if (zip_stat_index(archive_.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_COMP_METHOD)
            || zip_compression_method_supported(stat.comp_method, 0))
            continue;
        switch (stat.comp_method) {
        case ZIP_CM_BZIP2: return "bzip2";
        case ZIP_CM_LZMA: return "LZMA";
        case ZIP_CM_XZ: return "XZ";
#ifdef ZIP_CM_ZSTD
        // Without this constant in libzip's header, such an entry falls to the default and is
        // named by its number.
        case ZIP_CM_ZSTD: return "Zstandard";
#endif
        case ZIP_CM_DEFLATE64: return "Deflate64";
        case ZIP_CM_PPMD: return "PPMd";
        default: return "method " + std::to_string(stat.comp_method);
        }
    }
    return std::nullopt;
}

std::string ZipArchive::start(std::size_t entry, std::size_t size) const
{
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_.get(), entry, 0));
    if (!file)
        return {};
    std::string bytes(size, '\0');
    const zip_int64_t got = zip_fread(file.get(), bytes.data(), size);
    // Cut to what was read: a short entry gives fewer bytes than asked for, a failed read none.
    bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return bytes;
}

std::int64_t ZipArchive::modified(std::size_t entry) const
{
    zip_stat_t stat;
    if (zip_stat_index(archive_.get(), entry, 0, &stat) == 0 && (stat.valid & ZIP_STAT_MTIME))
        return static_cast<std::int64_t>(stat.mtime);
    return 0;
}

ZipArchive::Read ZipArchive::read(std::size_t entry, const std::function<bool(std::string_view piece)> &take) const
{
    zip_stat_t stat;
    // An entry of exactly largest_ bytes passes; one without a stated size is left to the count in
    // the loop.
    if (zip_stat_index(archive_.get(), entry, 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) && stat.size > largest_)
        return Read::TooLarge;
    std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_.get(), entry, 0));
    if (!file)
        return Read::Damaged;
    char piece[64 * 1024];
    std::size_t read = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), piece, sizeof piece);
        if (got < 0)
            return Read::Damaged;
        read += static_cast<std::size_t>(got);
        // Checked before take sees the piece, so take never receives more than largest_ bytes of
        // an entry.
        if (read > largest_)
            return Read::TooLarge;
        // The empty last piece goes through here as well: if take refuses even that one, the
        // result is Stopped, not Done.
        if (!take({piece, static_cast<std::size_t>(got)}))
            return Read::Stopped;
        if (got == 0)
            return Read::Done;
    }
}

namespace {

// The files of an archive, as readArchive gives them.
std::string filesOf(const ZipArchive &archive, std::size_t largest, const std::function<void(ArchiveFile &&)> &take)
{
    if (!archive.opened())
        return archiveTrouble::damaged();
    if (const std::optional<std::string> name = archive.strayName())
        return archiveTrouble::strayEntry(*name);
    if (archive.encrypted())
        return archiveTrouble::encrypted();
    if (const std::optional<std::string> compression = archive.unreadCompression())
        return archiveTrouble::unreadCompression(*compression);
    // Counted over all entries. With largest 100, files of 60 and 50 bytes each pass read's own
    // limit, but the second brings total to 110, so the callback stops it and the archive is too
    // large.
    std::size_t total = 0;
    for (std::size_t entry = 0; entry < archive.size(); ++entry) {
        std::string name = archive.name(entry);
        // Folders have names ending in a slash and carry no contents to hand on; an entry whose
        // name cannot be read is skipped with them.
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
        // Files go out as they are read, so a failure at a later entry leaves take with the ones
        // before it. Only an empty string returned means that the set is complete.
        take({std::move(name), std::move(contents), archive.modified(entry)});
    }
    return {};
}

} // namespace

// readArchive and readArchiveFile, in the module of readers.
std::string zipArchiveFiles(std::string_view bytes, std::size_t largest, const std::function<void(ArchiveFile &&)> &take)
{
    // The temporary archive lives until this statement ends, so through the whole of filesOf.
    return filesOf(ZipArchive(bytes, largest), largest, take);
}

std::string zipFileFiles(std::FILE *file, std::size_t largest, const std::function<void(ArchiveFile &&)> &take)
{
    // The file is closed by the time this returns, whether or not it opened as an archive.
    return filesOf(ZipArchive(file, largest), largest, take);
}
