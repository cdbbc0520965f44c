#include "documents/Layout.h"
#include "documents/OfficeXml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::string_view word = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view text = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view office = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view compatibility = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// An element tree in brief: {space, name, count of text:s or empty,
// children}, or a piece of text when the name is empty.
struct Node {
    std::string_view space;
    std::string_view name;
    std::string_view value = {}; // a text node's text, or text:s's text:c
    std::vector<Node> children = {};
};

Node t(std::string_view value) { return {{}, {}, value}; }

void walk(const Node &node, OfficeBody &body)
{
    if (node.name.empty()) {
        body.characters(node.value);
        return;
    }
    const std::string_view count = node.value;
    body.start({node.space, node.name}, [&](XmlName) -> std::optional<std::string_view> {
        return count.empty() ? std::nullopt : std::optional(count);
    });
    for (const Node &child : node.children)
        walk(child, body);
    body.end({node.space, node.name});
}

std::string lines(OfficeBody::Kind kind, const Node &root)
{
    OfficeBody body(kind);
    walk(root, body);
    return body.take();
}

} // namespace

// What a word processor's document shows is what its lines are: a
// paragraph a line, breaks and tabs kept, what it keeps but does not show
// left out.
TEST(Documents, ParagraphsAreTheLinesTheDocumentShows)
{
    const auto p = [](std::vector<Node> runs) { return Node{word, "p", {}, std::move(runs)}; };
    const auto r = [](std::vector<Node> children) { return Node{word, "r", {}, std::move(children)}; };
    const auto wt = [](std::string_view value) { return Node{word, "t", {}, {t(value)}}; };
    const Node docx{word, "body", {}, {
        p({r({wt("M1="), Node{word, "tab"}, wt("105")})}),
        p({r({wt("  0  1"), Node{word, "br"}, wt("1  0")})}),
        // A tab stop's definition is no tab; deleted text and a drawing's
        // stand-in are not shown.
        p({Node{word, "pPr", {}, {Node{word, "tabs", {}, {Node{word, "tab"}}}}},
           r({wt("L=")}), Node{word, "del", {}, {r({Node{word, "delText", {}, {t("9")}}})}}, r({wt("97")}),
           Node{compatibility, "AlternateContent", {}, {Node{compatibility, "Choice", {}, {}},
                                                       Node{compatibility, "Fallback", {}, {p({r({wt("x")})})}}}}}),
        p({}),
        p({r({wt("Y=(P"), Node{word, "noBreakHyphen"}, wt("1)")})}),
    }};
    EXPECT_EQ(lines(OfficeBody::Kind::Word, docx), "M1=\t105\n  0  1\n1  0\nL=97\n\nY=(P-1)\n");

    // ODF collapses blanks in its text; spaces of its own are text:s.
    const auto tp = [](std::vector<Node> children) { return Node{text, "p", {}, std::move(children)}; };
    const Node odt{office, "text", {}, {
        t("\n  "),
        tp({Node{text, "s", "2"}, t("0 "), Node{text, "s"}, t("1\n   1")}),
        tp({t("K="), Node{text, "tab"}, t("5"), Node{text, "line-break"}, t("  next")}),
        Node{text, "h", {}, {t("Вариант 97")}},
        tp({t("L=97"), Node{text, "note", {}, {tp({t("1")})}}, Node{office, "annotation", {}, {tp({t("?")})}}}),
        tp({Node{text, "span", {}, {t("P=")}}, t("601")}),
    }};
    EXPECT_EQ(lines(OfficeBody::Kind::OpenDocument, odt), "  0  1 1\nK=\t5\nnext\nВариант 97\nL=97\nP=601\n");
}

// A page's words are lines again: blanks as wide as the gaps, empty lines
// as many as the distance holds, the page's number and a header on every
// page left out.
TEST(Documents, APagesWordsAreItsLines)
{
    // A monospaced page: characters 6 points wide, lines 12 points apart.
    const auto at = [](double column, double line, std::string value) {
        const double left = 72 + 6 * column, bottom = 72 + 12 * line;
        return PlacedWord{left, left + 6 * static_cast<double>(value.size()), bottom - 10, bottom, std::move(value)};
    };
    const auto page = [&](int number) {
        return PlacedPage{{at(0, 0, "Иванов"), at(7, 0, "ЛР2"),   // a header, on every page
                           at(0, 1, "M1=105"), at(2, 2, "0"), at(5, 2, "1"), at(0, 5, "M2=238"),
                           at(30, 60, "-"), at(32, 60, std::to_string(number)), at(34, 60, "-")}};
    };
    std::vector<std::vector<PageLine>> pages;
    for (const int number : {1, 2})
        pages.push_back(linesOfPage(page(number)));
    // "Иванов" is six characters of 6 points each only in a monospaced
    // font's count of characters, not of bytes.
    EXPECT_EQ(textOfPages(pages), "M1=105\n  0  1\n\n\nM2=238\nM1=105\n  0  1\n\n\nM2=238\n");
    // One page: its header is the student's title, and stays.
    EXPECT_EQ(textOfPages({linesOfPage(page(1))}), "Иванов ЛР2\nM1=105\n  0  1\n\n\nM2=238\n");

    // A browser's running header and footer differ from page to page only
    // in their numbers (the date and time, "1/3"): left out. A row of bits
    // first on every page has no words, and stays.
    const auto printed = [&](int number) {
        return PlacedPage{{at(0, 0, "03.01.2027,"), at(12, 0, std::to_string(20 + number) + ":31"), at(30, 0, "ЛР2"),
                           at(0, 1, "  0"), at(5, 1, "1"), at(0, 2, "M" + std::to_string(number) + "=105"),
                           at(0, 60, "file:///C:/Users/ivanov/report.html"), at(60, 60, std::to_string(number) + "/3")}};
    };
    EXPECT_EQ(textOfPages({linesOfPage(printed(1)), linesOfPage(printed(2)), linesOfPage(printed(3))}),
              "  0  1\nM1=105\n  0  1\nM2=105\n  0  1\nM3=105\n");
}
