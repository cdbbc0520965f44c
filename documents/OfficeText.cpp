// .docx and .odt: a zip archive (libzip) holding the text as XML (expat).

#include "Paragraphs.h"
#include "Readers.h"
#include "text/Quoted.h"
#include "text/Translate.h"

#include <expat.h>
#include <zip.h>

#include <cstring>
#include <memory>
#include <optional>

namespace {

// Office Open XML's main namespace, transitional (what Word writes) and
// strict; ODF's text and office namespaces.
constexpr std::string_view wordMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view wordStrict = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view compatibility = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr std::string_view odfText = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view odfOffice = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view relationships = "http://schemas.openxmlformats.org/package/2006/relationships";

// expat gives a name in a namespace as "URI|local".
constexpr char separator = '|';

struct Name {
    std::string_view space;
    std::string_view local;
};

Name splitName(const XML_Char *name)
{
    const std::string_view whole(name);
    const std::size_t bar = whole.rfind(separator);
    if (bar == std::string_view::npos)
        return {{}, whole};
    return {whole.substr(0, bar), whole.substr(bar + 1)};
}

const char *attribute(const XML_Char **attributes, std::string_view space, std::string_view local)
{
    for (const XML_Char **a = attributes; *a; a += 2) {
        const Name name = splitName(a[0]);
        if (name.space == space && name.local == local)
            return a[1];
    }
    return nullptr;
}

// What one XML part holds: the document's paragraphs, or the relationships
// of the package that say which part that is.
class Handler {
public:
    virtual ~Handler() = default;
    virtual void start(Name name, const XML_Char **attributes) = 0;
    virtual void end(Name name) = 0;
    virtual void characters(std::string_view text) = 0;
};

// Office Open XML's body: w:p paragraphs, text in w:t, w:tab and w:br inside
// runs (a w:tab elsewhere is a tab stop's definition). What Word keeps but
// does not show (deleted text, a drawing's stand-in for old readers) is left
// out.
class WordHandler final : public Handler {
public:
    explicit WordHandler(ParagraphLines &lines) : lines_(lines) {}

    void start(Name name, const XML_Char **) override
    {
        if (skipped_ > 0 || (name.space == compatibility && name.local == "Fallback")
            || (isWord(name) && (name.local == "moveFrom" || name.local == "del"))) {
            ++skipped_;
            return;
        }
        if (!isWord(name))
            return;
        if (name.local == "p")
            lines_.startParagraph();
        else if (name.local == "r")
            ++runs_;
        else if (name.local == "t")
            inText_ = true;
        else if (runs_ > 0 && name.local == "tab")
            lines_.tab();
        else if (runs_ > 0 && (name.local == "br" || name.local == "cr"))
            lines_.lineBreak();
        else if (runs_ > 0 && name.local == "noBreakHyphen")
            lines_.text("-");
    }

    void end(Name name) override
    {
        if (skipped_ > 0) {
            --skipped_;
            return;
        }
        if (!isWord(name))
            return;
        if (name.local == "p")
            lines_.endParagraph();
        else if (name.local == "r" && runs_ > 0)
            --runs_;
        else if (name.local == "t")
            inText_ = false;
    }

    void characters(std::string_view text) override
    {
        if (skipped_ == 0 && inText_)
            lines_.text(text);
    }

private:
    static bool isWord(Name name) { return name.space == wordMain || name.space == wordStrict; }

    ParagraphLines &lines_;
    int skipped_ = 0;
    int runs_ = 0;
    bool inText_ = false;
};

// ODF's body: text:p and text:h paragraphs; text:s, text:tab and
// text:line-break; footnotes, comments and the record of changes left out.
class OdfHandler final : public Handler {
public:
    explicit OdfHandler(ParagraphLines &lines) : lines_(lines) {}

    void start(Name name, const XML_Char **attributes) override
    {
        if (skipped_ > 0 || (name.space == odfOffice && name.local == "annotation")
            || (name.space == odfText && (name.local == "note" || name.local == "tracked-changes"))) {
            ++skipped_;
            return;
        }
        if (name.space != odfText)
            return;
        if (name.local == "p" || name.local == "h") {
            lines_.startParagraph();
            ++paragraphs_;
        } else if (name.local == "s") {
            const char *count = attribute(attributes, odfText, "c");
            // A count past a line's worth is a damaged file's, not a layout's.
            const long spaces = count ? std::strtol(count, nullptr, 10) : 1;
            lines_.spaces(spaces > 0 && spaces < 10'000 ? static_cast<std::size_t>(spaces) : 1);
        } else if (name.local == "tab") {
            lines_.tab();
        } else if (name.local == "line-break") {
            lines_.lineBreak();
        }
    }

    void end(Name name) override
    {
        if (skipped_ > 0) {
            --skipped_;
            return;
        }
        if (name.space == odfText && (name.local == "p" || name.local == "h")) {
            lines_.endParagraph();
            --paragraphs_;
        }
    }

    void characters(std::string_view text) override
    {
        if (skipped_ == 0 && paragraphs_ > 0)
            lines_.text(text);
    }

private:
    ParagraphLines &lines_;
    int skipped_ = 0;
    int paragraphs_ = 0;
};

// The package's relationships: the target of the main document's.
class RelationshipsHandler final : public Handler {
public:
    void start(Name name, const XML_Char **attributes) override
    {
        if (name.space != relationships || name.local != "Relationship" || !target.empty())
            return;
        const char *type = attribute(attributes, {}, "Type");
        const char *to = attribute(attributes, {}, "Target");
        if (type && to && std::string_view(type).ends_with("/officeDocument"))
            target = to;
    }
    void end(Name) override {}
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
            const std::string_view path(name);
            if (path.starts_with('/') || path.find('\\') != std::string_view::npos || path == ".."
                || path.starts_with("../") || path.find("/../") != std::string_view::npos || path.ends_with("/.."))
                return std::string(path);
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
    std::string parse(const std::string &name, Handler &handler, const ParagraphLines *lines) const
    {
        // A part that inflates past the largest report is a damaged or a
        // hostile file (a zip bomb): refused by the size the archive gives
        // it, and stopped as it is read should that size lie.
        zip_stat_t stat;
        if (zip_stat(archive_.get(), name.c_str(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
            && stat.size > largest_)
            return tooMuchText(largest_);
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
                static_cast<Handler *>(data)->start(splitName(element), attributes);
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
            if (read > largest_ || (lines && lines->size() > largest_))
                return tooMuchText(largest_);
            if (XML_Parse(parser.get(), piece, static_cast<int>(got), got == 0) != XML_STATUS_OK)
                return fill(tr("is a damaged document: its part {1} is not well-formed XML (line {2})"),
                            {name, std::to_string(XML_GetCurrentLineNumber(parser.get()))});
            if (got == 0)
                return {};
        }
    }

    static std::string damaged() { return tr("is a damaged document: its zip archive cannot be read"); }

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
    if (!package.parse("_rels/.rels", relationships, nullptr).empty() || relationships.target.empty())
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
        return {{}, Package::damaged(), false};
    if (const std::optional<std::string> name = package.strayName())
        return {{}, fill(tr("holds a file named outside the document, {1}: not read, as such a file is made to do harm"),
                         {quoted(*name)}),
                false};
    if (package.encrypted())
        return {{}, tr("is protected with a password: save it without one"), false};

    if (format != DocumentFormat::Odt && package.start("mimetype", 64) == "application/vnd.oasis.opendocument.text")
        format = DocumentFormat::Odt;
    std::string part;
    if (format == DocumentFormat::Odt) {
        part = "content.xml";
        if (!package.has(part))
            return {{}, Package::damaged(), false};
    } else if (const std::optional<std::string> main = wordDocumentPart(package)) {
        part = *main;
    } else {
        return {{}, fill(tr("is a zip archive, not a document of those read ({1})"), {formatsRead()}), false};
    }

    ParagraphLines lines(format == DocumentFormat::Odt ? ParagraphLines::Blanks::Collapsed
                                                       : ParagraphLines::Blanks::AsWritten);
    std::string trouble;
    if (format == DocumentFormat::Odt) {
        OdfHandler handler(lines);
        trouble = package.parse(part, handler, &lines);
    } else {
        WordHandler handler(lines);
        trouble = package.parse(part, handler, &lines);
    }
    if (!trouble.empty())
        return {{}, std::move(trouble), false};
    return {lines.take(), {}, false};
}
