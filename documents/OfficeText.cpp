// .docx and .odt: a zip archive (libzip) holding the text as XML (expat).

#include "OfficeXml.h"
#include "Readers.h"

#include <expat.h>
#include <zip.h>

#include <memory>
#include <optional>

namespace {

constexpr std::string_view relationships = "http://schemas.openxmlformats.org/package/2006/relationships";

// expat gives a name in a namespace as "URI|local".
constexpr char separator = '|';

XmlName splitName(const XML_Char *name)
{
    const std::string_view whole(name);
    const std::size_t bar = whole.rfind(separator);
    if (bar == std::string_view::npos)
        return {{}, whole};
    return {whole.substr(0, bar), whole.substr(bar + 1)};
}

XmlAttributes attributesOf(const XML_Char **attributes)
{
    return [attributes](XmlName wanted) -> std::optional<std::string_view> {
        for (const XML_Char **a = attributes; *a; a += 2) {
            const XmlName name = splitName(a[0]);
            if (name.space == wanted.space && name.local == wanted.local)
                return a[1];
        }
        return std::nullopt;
    };
}

// What one XML part holds: the document's body, or the relationships of
// the package that say which part that is.
class Handler {
public:
    virtual ~Handler() = default;
    virtual void start(XmlName name, const XmlAttributes &attributes) = 0;
    virtual void end(XmlName name) = 0;
    virtual void characters(std::string_view text) = 0;
    virtual std::size_t size() const { return 0; } // of the text so far
};

class BodyHandler final : public Handler {
public:
    explicit BodyHandler(OfficeBody::Kind kind) : body(kind) {}
    void start(XmlName name, const XmlAttributes &attributes) override { body.start(name, attributes); }
    void end(XmlName name) override { body.end(name); }
    void characters(std::string_view text) override { body.characters(text); }
    std::size_t size() const override { return body.size(); }

    OfficeBody body;
};

// The package's relationships: the target of the main document's.
class RelationshipsHandler final : public Handler {
public:
    void start(XmlName name, const XmlAttributes &attributes) override
    {
        if (name.space != relationships || name.local != "Relationship" || !target.empty())
            return;
        const std::optional<std::string_view> type = attributes({{}, "Type"});
        const std::optional<std::string_view> to = attributes({{}, "Target"});
        if (type && to && type->ends_with("/officeDocument"))
            target = *to;
    }
    void end(XmlName) override {}
    void characters(std::string_view) override {}

    std::string target;
};

struct ZipCloser {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileCloser {
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
struct ParserFree {
    void operator()(XML_ParserStruct *parser) const { XML_ParserFree(parser); }
};

class Package {
public:
    Package(std::string_view bytes, std::size_t largest) : largest_(largest)
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        if (source) {
            archive_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
            if (!archive_)
                zip_source_free(source);
        }
        zip_error_fini(&error);
    }

    bool opened() const { return archive_ != nullptr; }

    // The first entry whose name would put it outside a folder it were
    // unpacked to, or one whose contents are encrypted.
    std::optional<std::string> strayName() const
    {
        const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            const char *name = zip_get_name(archive_.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
            if (!name)
                continue;
            if (namedOutsideDocument(name))
                return std::string(name);
        }
        return std::nullopt;
    }

    bool encrypted() const
    {
        const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
        for (zip_int64_t i = 0; i < count; ++i) {
            zip_stat_t stat;
            if (zip_stat_index(archive_.get(), static_cast<zip_uint64_t>(i), 0, &stat) == 0
                && (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
                return true;
        }
        return false;
    }

    bool has(const std::string &name) const { return zip_name_locate(archive_.get(), name.c_str(), 0) >= 0; }

    // The entry's first bytes, for the mimetype of ODF.
    std::string start(const std::string &name, std::size_t size) const
    {
        std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(archive_.get(), name.c_str(), 0));
        if (!file)
            return {};
        std::string bytes(size, '\0');
        const zip_int64_t got = zip_fread(file.get(), bytes.data(), size);
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        return bytes;
    }

    // Reads the XML part through the handler, a piece at a time; the
    // trouble, if any.
    std::string parse(const std::string &name, Handler &handler) const
    {
        // A part that inflates past the largest report is a damaged or a
        // hostile file (a zip bomb): refused by the size the archive gives
        // it, and stopped as it is read should that size lie.
        zip_stat_t stat;
        if (zip_stat(archive_.get(), name.c_str(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
            && stat.size > largest_)
            return documentTrouble::tooMuchText(largest_);
        std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen(archive_.get(), name.c_str(), 0));
        if (!file)
            return damaged();
        std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreateNS(nullptr, separator));
        if (!parser)
            throw std::bad_alloc();
        XML_SetUserData(parser.get(), &handler);
        XML_SetElementHandler(
            parser.get(),
            [](void *data, const XML_Char *element, const XML_Char **attributes) {
                static_cast<Handler *>(data)->start(splitName(element), attributesOf(attributes));
            },
            [](void *data, const XML_Char *element) { static_cast<Handler *>(data)->end(splitName(element)); });
        XML_SetCharacterDataHandler(parser.get(), [](void *data, const XML_Char *text, int length) {
            static_cast<Handler *>(data)->characters({text, static_cast<std::size_t>(length)});
        });
        // expat (2.4 and later) stops a part whose entities expand far past
        // its size, and reads no external ones.
        char piece[64 * 1024];
        std::size_t read = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(file.get(), piece, sizeof piece);
            if (got < 0)
                return damaged();
            read += static_cast<std::size_t>(got);
            if (read > largest_ || handler.size() > largest_)
                return documentTrouble::tooMuchText(largest_);
            if (XML_Parse(parser.get(), piece, static_cast<int>(got), got == 0) != XML_STATUS_OK)
                return documentTrouble::damagedPart(name, XML_GetCurrentLineNumber(parser.get()));
            if (got == 0)
                return {};
        }
    }

    static std::string damaged() { return documentTrouble::damagedArchive(); }

private:
    std::unique_ptr<zip_t, ZipCloser> archive_;
    std::size_t largest_;
};

// The main part of an Office Open XML package, as its relationships name it.
std::optional<std::string> wordDocumentPart(const Package &package)
{
    if (!package.has("_rels/.rels"))
        return std::nullopt;
    RelationshipsHandler relationships;
    if (!package.parse("_rels/.rels", relationships).empty() || relationships.target.empty())
        return std::nullopt;
    std::string part = relationships.target;
    if (part.starts_with('/'))
        part.erase(0, 1);
    return package.has(part) ? std::optional(part) : std::nullopt;
}

} // namespace

DocumentText officeText(std::string_view bytes, DocumentFormat format, std::size_t largest)
{
    const Package package(bytes, largest);
    if (!package.opened())
        return {{}, documentTrouble::damagedArchive(), false};
    if (const std::optional<std::string> name = package.strayName())
        return {{}, documentTrouble::strayEntry(*name), false};
    if (package.encrypted())
        return {{}, documentTrouble::encrypted(), false};

    if (format != DocumentFormat::Odt && package.start("mimetype", 64) == "application/vnd.oasis.opendocument.text")
        format = DocumentFormat::Odt;
    std::string part;
    if (format == DocumentFormat::Odt) {
        part = "content.xml";
        if (!package.has(part))
            return {{}, documentTrouble::damagedArchive(), false};
    } else if (const std::optional<std::string> main = wordDocumentPart(package)) {
        part = *main;
    } else {
        return {{}, documentTrouble::notADocument(), false};
    }

    BodyHandler handler(format == DocumentFormat::Odt ? OfficeBody::Kind::OpenDocument : OfficeBody::Kind::Word);
    if (std::string trouble = package.parse(part, handler); !trouble.empty())
        return {{}, std::move(trouble), false};
    return {handler.body.take(), {}, false};
}
