#pragma once

#include "Paragraphs.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The body of a word processor's document as its XML gives it, element by
// element, whoever parses the XML (expat here, the browser's DOMParser in
// the page): which elements are paragraphs, breaks, tabs and spaces, which
// text counts, and what is kept but not shown (deleted text, comments,
// footnotes, a drawing's stand-in for old readers) and left out.

struct XmlName {
    std::string_view space; // the namespace's URI
    std::string_view local;
};

// An element's attribute by name, if it has it.
using XmlAttributes = std::function<std::optional<std::string_view>(XmlName)>;

class OfficeBody {
public:
    enum class Kind { Word, OpenDocument }; // Office Open XML's document.xml, ODF's content.xml
    explicit OfficeBody(Kind kind);

    void start(XmlName name, const XmlAttributes &attributes);
    void end(XmlName name);
    void characters(std::string_view text);

    // The text so far, a line each paragraph, each ended by LF.
    std::size_t size() const { return lines_.size(); }
    std::string take() { return lines_.take(); }

private:
    void startWord(XmlName name);
    void startOpenDocument(XmlName name, const XmlAttributes &attributes);
    bool skips(XmlName name) const;

    Kind kind_;
    ParagraphLines lines_;
    int skipped_ = 0;    // depth inside an element left out
    int runs_ = 0;       // depth inside Word's runs, where w:tab is a tab
    int paragraphs_ = 0; // depth inside paragraphs, where ODF's text counts
    bool inWordText_ = false;
};
