// .docx and .odt: a zip archive holding the text as XML (expat).

#include "OfficeXml.h"
#include "Readers.h"
#include "Zip.h"

#include <expat.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr std::string_view relationships = "http://schemas.openxmlformats.org/package/2006/relationships";

// expat gives a name in a namespace as "URI|local".
constexpr char separator = '|';

// Splits at the last bar, since a namespace URI might hold one but a local name cannot: "urn:x|p"
// gives "urn:x" and "p". A name in no namespace has no bar and gets an empty space. Both views
// point into expat's string, so they must not be kept after the callback.
XmlName splitName(const XML_Char *name)
{
    const std::string_view whole(name);
    const std::size_t bar = whole.rfind(separator);
    if (bar == std::string_view::npos)
        return {{}, whole};
    return {whole.substr(0, bar), whole.substr(bar + 1)};
}

// The lookup keeps only the pointer to expat's array, so it works just as long as the start
// callback runs. The array holds names and values by turns and ends with a null, hence the step of
// two.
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
    // Package::parse compares this with the limit. The default of 0 never passes it, for a handler
    // that gathers no text.
    virtual std::size_t size() const { return 0; } // of the text so far
};

class BodyHandler final : public Handler {
public:
    explicit BodyHandler(OfficeBody::Kind kind) : body(kind) {}
    void start(XmlName name, const XmlAttributes &attributes) override { body.start(name, attributes); }
    void end(XmlName name) override { body.end(name); }
    void characters(std::string_view text) override { body.characters(text); }
    std::size_t size() const override { return body.size(); }

    // Public so that officeText can take the text once parsing has ended.
    OfficeBody body;
};

// The package's relationships: the target of the main document's.
class RelationshipsHandler final : public Handler {
public:
    void start(XmlName name, const XmlAttributes &attributes) override
    {
        // The first fitting relationship wins; once target is set, later ones are passed over.
        if (name.space != relationships || name.local != "Relationship" || !target.empty())
            return;
        const std::optional<std::string_view> type = attributes({{}, "Type"});
        const std::optional<std::string_view> to = attributes({{}, "Target"});
        // Only the end of the type is compared, because the transitional and the strict form of
        // the standard use different URIs that both end this way. The value is copied into a
        // string, as the view lasts no longer than the callback.
        if (type && to && type->ends_with("/officeDocument"))
            target = *to;
    }
    void end(XmlName) override {}
    void characters(std::string_view) override {}

    std::string target;
};

struct ParserFree {
    void operator()(XML_ParserStruct *parser) const { XML_ParserFree(parser); }
};

// A document's package: its parts read as XML.
class Package {
public:
    Package(std::string_view bytes, std::size_t largest) : archive(bytes, largest), largest_(largest) {}

    bool has(const std::string &name) const { return archive.find(name).has_value(); }

    // A missing entry gives an empty string, so callers can compare the result without asking has
    // first.
    std::string start(const std::string &name, std::size_t size) const
    {
        const std::optional<std::size_t> entry = archive.find(name);
        return entry ? archive.start(*entry, size) : std::string();
    }

    // Reads the XML part through the handler, a piece at a time; the
    // trouble, if any.
    std::string parse(const std::string &name, Handler &handler) const
    {
        const std::optional<std::size_t> entry = archive.find(name);
        if (!entry)
            return documentTrouble::damagedArchive();
        std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreateNS(nullptr, separator));
        if (!parser)
            throw std::bad_alloc();
        // The parse is stopped as soon as the text passes the most a
        // document gives, within a chunk as well as between them.
        struct Parsing {
            Handler &handler;
            XML_Parser parser;
            bool tooMuch = false;
            void check()
            {
                if (!tooMuch && handler.size() > largestDocumentText) {
                    tooMuch = true;
                    XML_StopParser(parser, XML_FALSE);
                }
            }
        } parsing{handler, parser.get()};
        XML_SetUserData(parser.get(), &parsing);
        XML_SetElementHandler(
            parser.get(),
            [](void *data, const XML_Char *element, const XML_Char **attributes) {
                auto &parsing = *static_cast<Parsing *>(data);
                parsing.handler.start(splitName(element), attributesOf(attributes));
                parsing.check();
            },
            [](void *data, const XML_Char *element) { static_cast<Parsing *>(data)->handler.end(splitName(element)); });
        XML_SetCharacterDataHandler(parser.get(), [](void *data, const XML_Char *text, int length) {
            auto &parsing = *static_cast<Parsing *>(data);
            parsing.handler.characters({text, static_cast<std::size_t>(length)});
            parsing.check();
        });
        // expat (2.4 and later) stops a part whose entities expand far past
        // its size, and reads no external ones. It reads a token that a
        // piece ends inside of again from its start with every piece: a
        // 100 MB comment fed 64 KB at a time is read 1,600 times over. The
        // pieces are gathered into chunks that double in size, so that any
        // token is read again at most a few dozen times, and memory stays
        // within twice the part.
        std::string trouble;
        std::string chunk;
        std::size_t chunkSize = std::size_t{64} << 10;
        const ZipArchive::Read read = archive.read(*entry, [&](std::string_view piece) {
            chunk.append(piece);
            const bool final = piece.empty();
            if (chunk.size() < chunkSize && !final)
                return true;
            if (XML_Parse(parser.get(), chunk.data(), static_cast<int>(chunk.size()), final) != XML_STATUS_OK) {
                trouble = parsing.tooMuch ? documentTrouble::tooMuchText(largestDocumentText)
                                          : documentTrouble::damagedPart(name, XML_GetCurrentLineNumber(parser.get()));
                return false;
            }
            chunk.clear();
            constexpr std::size_t largestChunk = std::size_t{1} << 30;
            chunkSize = std::min(2 * chunkSize, largestChunk);
            return true;
        });
        switch (read) {
        case ZipArchive::Read::Done:
        case ZipArchive::Read::Stopped:
            break;
        case ZipArchive::Read::Damaged:
            return documentTrouble::damagedArchive();
        case ZipArchive::Read::TooLarge:
            return documentTrouble::tooMuchText(largest_);
        }
        return trouble;
    }

    ZipArchive archive;

private:
    std::size_t largest_;
};

// The main part of an Office Open XML package, as its relationships name it.
std::optional<std::string> wordDocumentPart(const Package &package)
{
    // Each failure here, an unreadable relationships part included, gives no name, and officeText
    // then reports that the archive is not a document.
    if (!package.has("_rels/.rels"))
        return std::nullopt;
    RelationshipsHandler relationships;
    if (!package.parse("_rels/.rels", relationships).empty() || relationships.target.empty())
        return std::nullopt;
    std::string part = relationships.target;
    // A target may be written from the package's root, as /word/document.xml, while zip entries
    // are named without the leading slash.
    if (part.starts_with('/'))
        part.erase(0, 1);
    return package.has(part) ? std::optional(part) : std::nullopt;
}

} // namespace

DocumentText officeText(std::string_view bytes, DocumentFormat format, std::size_t largest)
{
    const Package package(bytes, largest);
    if (!package.archive.opened())
        return {{}, documentTrouble::damagedArchive(), false};
    if (const std::optional<std::string> name = package.archive.strayName())
        return {{}, documentTrouble::strayEntry(*name), false};
    if (package.archive.encrypted())
        return {{}, documentTrouble::encrypted(), false};
    if (const std::optional<std::string> compression = package.archive.unreadCompression())
        return {{}, documentTrouble::unreadCompression(*compression), false};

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
