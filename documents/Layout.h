#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The lines of a laid-out page rebuilt from where its words stand, as a
// PDF holds them: words on one baseline are one line, blanks between and
// before them as many as their gaps are wide, empty lines as many as the
// gap between two lines holds, and a page's number or a header repeated on
// every page left out.

struct PlacedWord {
    double left, right, top, bottom; // points, from the page's top left
    std::string text;                // UTF-8
};

struct PlacedPage {
    std::vector<PlacedWord> words;
};

struct PageLine {
    std::string text;
    std::size_t emptyBefore = 0;
};

// A page's lines: its words at their places, as the page's own character
// width, margin and line distance have them, so that a document is read a
// page at a time.
std::vector<PageLine> linesOfPage(const PlacedPage &page);

// A document's text made from its pages' lines, each line ended by LF, a
// page at a time: a document of thousands of pages holds its text once.
// Each page's first and last lines are known apart until every page has
// shown whether they are a running header or footer, which are left out.
class PagesText {
public:
    void add(const std::vector<PageLine> &lines);
    // Room for the text's bytes at most, set aside before the first page:
    // the text then never needs memory for a copy of itself as it grows,
    // and room not written is none of the process's memory.
    void reserve(std::size_t most) { text_.reserve(most); }
    // The bytes of the text so far, headers and footers still in it.
    std::size_t size() const { return text_.size(); }
    // The text, its headers and footers left out.
    std::string take();

private:
    struct Edges {
        std::size_t lines = 0;
        std::string first, last; // the page's first and last lines, the same line when it has one
        // Where each would be left out from, with the empty lines after a first line.
        std::pair<std::size_t, std::size_t> firstDrop, lastDrop;
    };
    // The line that every page has first (or last) but for its numbers.
    std::optional<std::string> everyPage(bool first) const;

    std::string text_;
    std::vector<Edges> pages_;
};

// The text of a document's pages, as PagesText makes it.
std::string textOfPages(const std::vector<std::vector<PageLine>> &pages);
