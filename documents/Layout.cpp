#include "Layout.h"

#include "text/RunningLines.h"
#include "text/Utf8.h"
#include "text/Ascii.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string_view>

namespace {

struct PlacedLine {
    double left, right, baseline, height;
    std::vector<const PlacedWord *> words; // left to right
};

// The lower median: of the distances between lines, most are one line's,
// the rest (empty lines, a footer) only larger.
double median(std::vector<double> values, double otherwise)
{
    if (values.empty())
        return otherwise;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>((values.size() - 1) / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Words whose baselines are within a third of a line's height of each other
// are one line, read from the top down.
std::vector<PlacedLine> linesOf(const PlacedPage &page)
{
    std::vector<const PlacedWord *> words;
    for (const PlacedWord &word : page.words)
        if (!word.text.empty())
            words.push_back(&word);
    std::stable_sort(words.begin(), words.end(),
                     [](const PlacedWord *a, const PlacedWord *b) { return a->bottom < b->bottom; });
    std::vector<PlacedLine> lines;
    for (const PlacedWord *word : words) {
        const double height = word->bottom - word->top;
        if (lines.empty() || word->bottom - lines.back().baseline > std::max(height, lines.back().height) / 3)
            lines.push_back({word->left, word->right, word->bottom, height, {}});
        PlacedLine &line = lines.back();
        line.words.push_back(word);
        line.left = std::min(line.left, word->left);
        line.right = std::max(line.right, word->right);
        line.height = std::max(line.height, height);
    }
    for (PlacedLine &line : lines)
        std::stable_sort(line.words.begin(), line.words.end(),
                         [](const PlacedWord *a, const PlacedWord *b) { return a->left < b->left; });
    return lines;
}

// "7", "- 7 -", "— 7 —", "Страница 7", "стр. 7 из 9", "Page 7 of 9", "7/9":
// what a page's header or footer numbers it with.
bool isPageNumber(std::string_view text)
{
    std::string_view rest = text;
    const auto skipBlanks = [&] {
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
    };
    skipBlanks(); // a centred number stands after blanks
    const auto skipAny = [&](std::initializer_list<std::string_view> words) {
        for (const std::string_view word : words)
            if (rest.starts_with(word)) {
                rest.remove_prefix(word.size());
                skipBlanks();
                return true;
            }
        return false;
    };
    const auto number = [&] {
        std::size_t digits = 0;
        while (digits < rest.size() && isAsciiDigit(rest[digits]))
            ++digits;
        rest.remove_prefix(digits);
        skipBlanks();
        return digits > 0 && digits <= 5;
    };
    const std::initializer_list<std::string_view> dashes = {"-", "\u2013", "\u2014"};
    skipAny(dashes);
    skipAny({"Страница", "страница", "Стр.", "стр.", "С.", "с.", "Page", "page", "p."});
    if (!number())
        return false;
    if (skipAny({"из", "of", "/"}) && !number())
        return false;
    skipAny(dashes);
    return rest.empty();
}


} // namespace

std::vector<PageLine> linesOfPage(const PlacedPage &page)
{
    const std::vector<PlacedLine> placed = linesOf(page);
    // The width of a character, the left margin and the distance from one
    // line to the next, as most of the page has them.
    std::vector<double> widths, pitches;
    double margin = HUGE_VAL;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        margin = std::min(margin, placed[i].left);
        if (i > 0)
            pitches.push_back(placed[i].baseline - placed[i - 1].baseline);
        for (const PlacedWord *word : placed[i].words)
            widths.push_back((word->right - word->left) / static_cast<double>(characterCount(word->text)));
    }
    const double width = median(std::move(widths), 6.0);
    const double pitch = median(std::move(pitches), 12.0);

    // Empty lines as many as the gap between two lines holds. A line the
    // page's width broke stays broken: nothing on the page tells it from two
    // lines, and a checker knows a protocol's line in two pieces.
    std::vector<PageLine> lines;
    lines.reserve(placed.size());
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const PlacedLine &line = placed[i];
        PageLine text;
        if (i > 0)
            text.emptyBefore = static_cast<std::size_t>(
                std::clamp(std::lround((line.baseline - placed[i - 1].baseline) / pitch) - 1, 0L, 10L));
        text.text.append(static_cast<std::size_t>(std::max(0L, std::lround((line.left - margin) / width))), ' ');
        double end = line.words.front()->left;
        for (const PlacedWord *word : line.words) {
            if (word != line.words.front())
                text.text.append(static_cast<std::size_t>(std::max(1L, std::lround((word->left - end) / width))), ' ');
            text.text += word->text;
            end = word->right;
        }
        lines.push_back(std::move(text));
    }
    return lines;
}

void PagesText::add(const std::vector<PageLine> &lines)
{
    Edges edges;
    edges.lines = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t from = text_.size();
        text_.append(lines[i].emptyBefore, '\n');
        text_ += lines[i].text;
        text_ += '\n';
        if (i == 0) {
            edges.first = lines[i].text;
            edges.firstDrop = {from, text_.size()};
        } else if (i == 1) {
            // A header left out takes the empty lines after it along.
            edges.firstDrop.second = from + lines[i].emptyBefore;
        }
        if (i + 1 == lines.size() && i > 0) {
            edges.last = lines[i].text;
            edges.lastDrop = {from, text_.size()};
        }
    }
    pages_.push_back(std::move(edges));
}

std::optional<std::string> PagesText::everyPage(bool first) const
{
    if (pages_.size() < 2 || pages_.front().lines == 0)
        return std::nullopt;
    const std::string &line = first || pages_.front().lines == 1 ? pages_.front().first : pages_.front().last;
    const std::string masked = withoutNumbers(line);
    if (masked != line && !hasWords(line))
        return std::nullopt;
    for (const Edges &page : pages_) {
        const std::string &own = first || page.lines == 1 ? page.first : page.last;
        if (page.lines == 0 || withoutNumbers(own) != masked)
            return std::nullopt;
    }
    return masked;
}

std::string PagesText::take()
{
    // A page's first or last line that numbers the page, or that every
    // page has the same but for its numbers, is its header or footer.
    const std::optional<std::string> header = everyPage(true), footer = everyPage(false);
    std::size_t kept = 0, read = 0;
    const auto drop = [&](std::pair<std::size_t, std::size_t> span) {
        if (span.first > read) {
            std::copy(text_.begin() + static_cast<std::ptrdiff_t>(read),
                      text_.begin() + static_cast<std::ptrdiff_t>(span.first), text_.begin() + static_cast<std::ptrdiff_t>(kept));
            kept += span.first - read;
        }
        read = std::max(read, span.second);
    };
    for (const Edges &page : pages_) {
        if (page.lines == 0)
            continue;
        const bool footed = page.lines > 1 && (isPageNumber(page.last) || withoutNumbers(page.last) == footer);
        const bool headed = isPageNumber(page.first) || withoutNumbers(page.first) == header;
        if (headed)
            drop(page.firstDrop);
        if (footed)
            drop(page.lastDrop);
    }
    drop({text_.size(), text_.size()});
    text_.resize(kept);
    pages_.clear();
    return std::move(text_);
}

std::string textOfPages(const std::vector<std::vector<PageLine>> &pages)
{
    PagesText text;
    for (const std::vector<PageLine> &page : pages)
        text.add(page);
    return text.take();
}
