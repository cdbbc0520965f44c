#include "Check.h"

#include "log/Log.h"
#include "pubkey/Generator.h"
#include "pubkey/Numbers.h"
#include "pubkey/Rsa.h"
#include "text/Quoted.h"
#include "text/Windows1251.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <span>

namespace {

class LinesLog final : public Log {
public:
    std::vector<std::string> lines;

private:
    void append(std::string_view line) override { lines.emplace_back(line); }
};

class NullLog final : public Log {
    void append(std::string_view) override {}
};

// The protocols a report may hold, in the order of the command table.
enum class Kind { Des, Rsa, ElGamal };
constexpr std::array<std::string_view, 3> kindNames = {"des", "rsa", "elgamal"};

// What a protocol prints from a generator's state, and the state it leaves.
struct Run {
    std::vector<std::string> lines;
    Generator after;
};

Run simulate(const Command &command, Generator generator, std::int32_t variant)
{
    LinesLog log;
    command.run(log, generator, variant);
    return {std::move(log.lines), generator};
}

// A protocol found in the report: its first line and the line where the next
// one starts (or the report ends).
struct Block {
    Kind kind;
    const Command *command;
    std::size_t begin;
    std::size_t end;
};

std::optional<Kind> blockStartingAt(std::span<const std::string> lines, std::size_t i)
{
    const std::string_view line = lines[i];
    if (line == "M1=№гр*8+№п.п")
        return Kind::Des;
    if (line.starts_with("L=") && i + 1 < lines.size() && lines[i + 1].starts_with("Исходные значения P"))
        return Kind::Rsa;
    if (line.starts_with("P = "))
        return Kind::ElGamal;
    return {};
}

// The number that makes up the rest of line after prefix: an optional minus
// sign and at most 18 digits.
std::optional<std::int64_t> numberAfter(std::string_view line, std::string_view prefix)
{
    if (!line.starts_with(prefix))
        return {};
    const std::string_view text = line.substr(prefix.size());
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// "COUNT) NAME=VALUE", the line of a counted draw.
struct CountedValue {
    std::int64_t count;
    std::int64_t value;
};

std::optional<CountedValue> countedDraw(std::string_view line, std::string_view name)
{
    const std::string separator = ") " + std::string(name) + "=";
    const std::size_t at = line.find(separator);
    if (at == std::string_view::npos)
        return {};
    const auto count = numberAfter(line.substr(0, at), "");
    const auto value = numberAfter(line.substr(at), separator);
    if (!count || !value)
        return {};
    return CountedValue{*count, *value};
}

// A line with every run of digits replaced by one '#': two lines of the same
// shape differ only in their numbers, as a changed line of a protocol does.
std::string shapeOf(std::string_view line)
{
    std::string shape;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const bool digit = line[i] >= '0' && line[i] <= '9';
        if (!digit)
            shape += line[i];
        else if (i == 0 || line[i - 1] < '0' || line[i - 1] > '9')
            shape += '#';
    }
    return shape;
}

// Where each expected line of a block stands in the report: on a report line
// (offset from the block's first line), or missing before that offset.
struct Place {
    bool paired;
    std::size_t offset;
};

struct Alignment {
    std::vector<Place> places;      // one for each expected line
    std::vector<std::size_t> added; // report lines inside the block that pair with none
};

// The alignment of the fewest differences, as diff finds it: a missing or an
// added line counts 1, a line of the expected one's shape with other numbers
// counts 1 and pairs with it, any other changed line counts 2 (as a missing
// and an added one would, but pairs with the line it replaces), and the
// report lines after the block's last line count nothing (they are the text
// that follows the protocol). Since
// every expected line can be counted missing, no alignment worth having takes
// more than twice their number of report lines.
Alignment align(std::span<const std::string> expected, std::span<const std::string> found)
{
    const std::size_t n = expected.size();
    // The usual report: the block as the program prints it.
    if (found.size() >= n && std::equal(expected.begin(), expected.end(), found.begin())) {
        Alignment same{std::vector<Place>(n), {}};
        for (std::size_t i = 0; i < n; ++i)
            same.places[i] = {true, i};
        return same;
    }

    const std::size_t m = std::min(found.size(), 2 * n + 1);
    // Lines and shapes compared by their hashes first, the texts only when
    // those agree.
    struct Key {
        std::size_t line;
        std::string shape;
        std::size_t shapeHash;
    };
    const auto keysOf = [](std::span<const std::string> lines) {
        std::vector<Key> keys;
        keys.reserve(lines.size());
        for (const std::string &line : lines) {
            std::string shape = shapeOf(line);
            const std::size_t shapeHash = std::hash<std::string>{}(shape);
            keys.push_back({std::hash<std::string>{}(line), std::move(shape), shapeHash});
        }
        return keys;
    };
    const std::vector<Key> expectedKeys = keysOf(expected);
    const std::vector<Key> foundKeys = keysOf(found.first(m));
    const auto pairCost = [&](std::size_t i, std::size_t j) -> std::uint32_t {
        if (expectedKeys[i].line == foundKeys[j].line && expected[i] == found[j])
            return 0;
        const Key &e = expectedKeys[i], &f = foundKeys[j];
        return e.shapeHash == f.shapeHash && e.shape == f.shape ? 1 : 2;
    };
    std::vector<std::uint32_t> cost((n + 1) * (m + 1));
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t & { return cost[i * (m + 1) + j]; };
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t j = 0; j <= m; ++j) {
            if (i == 0 || j == 0) {
                at(i, j) = static_cast<std::uint32_t>(i + j);
                continue;
            }
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + pairCost(i - 1, j - 1)});
        }
    }

    std::size_t j = 0;
    for (std::size_t k = 1; k <= m; ++k)
        if (at(n, k) < at(n, j))
            j = k;
    Alignment alignment{std::vector<Place>(n), {}};
    for (std::size_t i = n; i > 0 || j > 0;) {
        if (i > 0 && j > 0 && at(i, j) == at(i - 1, j - 1) + pairCost(i - 1, j - 1)) {
            alignment.places[--i] = {true, --j};
        } else if (i > 0 && at(i, j) == at(i - 1, j) + 1) {
            alignment.places[--i] = {false, j};
        } else {
            alignment.added.push_back(--j);
        }
    }
    std::reverse(alignment.added.begin(), alignment.added.end());
    return alignment;
}

std::string plural(std::size_t count, std::string_view noun)
{
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// What a line that differs from the expected one means.
struct Judgement {
    bool fine = false;    // the line is right after all
    std::string expected; // the expected text, when it follows from the report's own numbers
    std::string why;      // appended to the finding
};

class ReportChecker {
public:
    ReportChecker(const CommandTable &table, std::vector<std::string> lines, const CheckOptions &options)
        : table_(table), lines_(std::move(lines)), options_(options)
    {
    }

    ReportCheck run()
    {
        findBlocks();
        ReportCheck result;
        if (blocks_.empty()) {
            result.trouble = "holds no protocol";
            return result;
        }
        const std::string variantText = chooseVariant();
        Generator state;
        std::string clicks;
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const Block &block = blocks_[b];
            checkBlock(block, blockVariant(block), state, b + 1 == blocks_.size());
            clicks.append(" ").append(block.command->caption);
        }
        std::stable_sort(findings_.begin(), findings_.end(),
                         [](const Finding &a, const Finding &b) { return a.line < b.line; });
        result.findings = std::move(findings_);
        result.summary = variantText + "," + clicks;
        return result;
    }

private:
    void problem(std::size_t index, std::string text) { findings_.push_back({index + 1, false, std::move(text)}); }

    void findBlocks()
    {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (const auto kind = blockStartingAt(lines_, i)) {
                if (!blocks_.empty())
                    blocks_.back().end = i;
                const Command *command = findCommand(table_, kindNames[static_cast<std::size_t>(*kind)]);
                blocks_.push_back({*kind, command, i, lines_.size()});
            }
        }
    }

    // The variant a block states: DES's M1 line gives it modulo 256, RSA's L
    // line whole; ElGamal's does not depend on it.
    std::optional<std::int64_t> statedVariant(const Block &block) const
    {
        if (block.kind == Kind::Des && block.begin + 1 < block.end) {
            const auto M1 = numberAfter(lines_[block.begin + 1], "M1=");
            if (M1 && *M1 >= 0 && *M1 <= 255)
                return M1;
        }
        if (block.kind == Kind::Rsa)
            return numberAfter(lines_[block.begin], "L=");
        return {};
    }

    static bool inRange(std::int64_t variant) { return variant >= smallestVariant && variant <= largestVariant; }

    // Settles the report's variant and notes the blocks that disagree with
    // it; returns the summary's words for it.
    std::string chooseVariant()
    {
        if (options_.variant) {
            variant_ = *options_.variant;
            return "variant " + std::to_string(variant_);
        }
        std::optional<std::size_t> source;
        for (const Kind kind : {Kind::Rsa, Kind::Des}) {
            for (const Block &block : blocks_) {
                const auto stated = statedVariant(block);
                if (!source && block.kind == kind && stated && inRange(*stated)) {
                    source = block.begin + (kind == Kind::Des ? 1 : 0);
                    variant_ = static_cast<std::int32_t>(*stated);
                    whole_ = kind == Kind::Rsa;
                }
            }
        }
        for (const Block &block : blocks_) {
            const auto stated = statedVariant(block);
            if (!stated)
                continue;
            const std::size_t line = block.begin + (block.kind == Kind::Des ? 1 : 0);
            const std::string said = lines_[line];
            if (block.kind == Kind::Rsa && !inRange(*stated)) {
                problem(line, quoted(said) + " is no variant: the variants are " + std::to_string(smallestVariant)
                                  + " to " + std::to_string(largestVariant));
                continue;
            }
            const bool agrees = block.kind == Kind::Des
                                    ? *stated == static_cast<std::uint8_t>(variant_)
                                    : *stated == variant_;
            if (!agrees) {
                problem(line, quoted(said) + " gives variant " + std::to_string(*stated)
                                  + (block.kind == Kind::Des ? " modulo 256" : "") + ", but line "
                                  + std::to_string(*source + 1) + " gives variant " + std::to_string(variant_));
            }
        }
        if (!source)
            return "no variant shown";
        return "variant " + std::to_string(variant_) + (whole_ ? "" : " modulo 256");
    }

    std::int32_t blockVariant(const Block &block) const
    {
        if (options_.variant)
            return *options_.variant;
        const auto stated = statedVariant(block);
        return stated && inRange(*stated) ? static_cast<std::int32_t>(*stated) : variant_;
    }

    static std::span<const std::size_t> drawLines(Kind kind)
    {
        static constexpr std::size_t rsa[] = {9, 11};            // Ko with its count, Kc
        static constexpr std::size_t elGamal[] = {1, 2, 4, 6};   // Q, Kc, S1 and S2 with their counts
        switch (kind) {
        case Kind::Rsa: return rsa;
        case Kind::ElGamal: return elGamal;
        case Kind::Des: break;
        }
        return {};
    }

    void checkBlock(const Block &block, std::int32_t variant, Generator &state, bool last)
    {
        const std::span<const std::string> region(lines_.data() + block.begin, block.end - block.begin);
        Run run = simulate(*block.command, state, variant);
        // A report that ends with a protocol may lose its last empty lines.
        if (last) {
            while (!run.lines.empty() && run.lines.back().empty())
                run.lines.pop_back();
        }
        Alignment alignment = align(run.lines, region);

        const auto differs = [&](const Run &candidate, std::size_t line) {
            const Place place = alignment.places[line];
            return place.paired && region[place.offset] != candidate.lines[line];
        };
        const auto firstDifference = [&](const Run &candidate) -> std::optional<std::size_t> {
            for (const std::size_t line : drawLines(block.kind))
                if (differs(candidate, line))
                    return line;
            return {};
        };
        Generator start = state;
        if (const auto line = firstDifference(run)) {
            const std::size_t at = block.begin + alignment.places[*line].offset;
            if (auto shifted = findShift(block, variant, state, firstDifference)) {
                findings_.push_back({at + 1, shifted->note, std::move(shifted->text)});
                start = shifted->start;
                run.lines = std::move(shifted->run.lines);
                run.after = shifted->run.after;
                if (last) {
                    while (!run.lines.empty() && run.lines.back().empty())
                        run.lines.pop_back();
                }
                alignment = align(run.lines, region);
            }
        }
        starts_.push_back({block, start});
        state = run.after;

        numbers_ = rsaNumbersFor(block, variant);
        const std::optional<CountedValue> expectedKo =
            block.kind == Kind::Rsa ? countedDraw(run.lines[9], "Ko") : std::nullopt;
        std::optional<CountedValue> foundKo;
        for (std::size_t i = 0; i < run.lines.size(); ++i) {
            const Place place = alignment.places[i];
            const std::string &want = run.lines[i];
            if (!place.paired) {
                problem(block.begin + place.offset, "missing line: expected " + quoted(want));
                continue;
            }
            const std::string &got = region[place.offset];
            if (block.kind == Kind::Rsa && i == 9)
                foundKo = countedDraw(got, "Ko");
            // Kc must follow the Ko found, when that is not the program's.
            const bool followsFoundKo = block.kind == Kind::Rsa && i == 11 && foundKo && expectedKo
                                        && foundKo->value != expectedKo->value;
            if (got == want && !followsFoundKo)
                continue;
            const Judgement judgement = judge(block.kind, i, want, got, foundKo);
            if (judgement.fine)
                continue;
            problem(block.begin + place.offset,
                    "wrong line: expected " + quoted(judgement.expected.empty() ? want : judgement.expected)
                        + ", found " + quoted(got) + judgement.why);
        }
        for (const std::size_t offset : alignment.added)
            problem(block.begin + offset, "added line: " + quoted(region[offset]));
    }

    RsaNumbers rsaNumbersFor(const Block &block, std::int32_t variant) const
    {
        if (block.kind != Kind::Rsa)
            return {};
        NullLog log;
        Generator generator;
        return rsaDemonstration(log, generator, variant);
    }

    // Why a line of drawn numbers, or one that follows from them, differs.
    Judgement judge(Kind kind, std::size_t line, std::string_view want, std::string_view got,
                    const std::optional<CountedValue> &foundKo) const
    {
        if (kind == Kind::Rsa && line == 9)
            return judgeKo(want, got);
        if (kind == Kind::Rsa && line == 11)
            return judgeRsaKc(want, got, foundKo);
        if (kind == Kind::ElGamal && (line == 1 || line == 2))
            return judgeBelowBound(line == 1 ? "Q=random(P-1) = " : "Kc=random(P-1) = ", line == 1 ? "Q" : "Kc", got);
        if (kind == Kind::ElGamal && (line == 4 || line == 6))
            return judgeS(want, got, line == 4 ? "S1" : "S2");
        return {};
    }

    static std::string countText(const CountedValue &wanted, const CountedValue &found, std::string_view name)
    {
        return ": " + std::string(name) + "=" + std::to_string(found.value) + " took "
               + plural(static_cast<std::size_t>(wanted.count), "draw") + ", not "
               + std::to_string(found.count);
    }

    // Which condition of RSA a Ko breaks, or nothing when it meets them all.
    std::string koBreaks(std::int64_t Ko) const
    {
        const std::string name = "Ko=" + std::to_string(Ko);
        const std::string Y = "Y=" + std::to_string(numbers_.Y);
        if (Ko <= 1)
            return name + " is not greater than 1";
        if (Ko >= numbers_.Y)
            return name + " is not below " + Y;
        if (Ko == numbers_.P)
            return name + " is P";
        if (Ko == numbers_.Q)
            return name + " is Q";
        const std::uint32_t divisor = NOD(static_cast<std::uint32_t>(Ko), static_cast<std::uint32_t>(numbers_.Y));
        if (divisor != 1)
            return name + " shares the divisor " + std::to_string(divisor) + " with " + Y;
        return {};
    }

    Judgement judgeKo(std::string_view want, std::string_view got) const
    {
        const auto wanted = countedDraw(want, "Ko");
        const auto found = countedDraw(got, "Ko");
        if (!wanted || !found)
            return {};
        if (const std::string broken = koBreaks(found->value); !broken.empty())
            return {false, {}, ": " + broken};
        if (found->count < 1)
            return {false, {}, ": a count of " + std::to_string(found->count) + " draws"};
        if (found->value == wanted->value)
            return {false, {}, countText(*wanted, *found, "Ko")};
        return {false, {},
                ": Ko=" + std::to_string(found->value) + " meets the conditions of RSA, but is not the program's draw"};
    }

    // Kc must be the inverse of the Ko the report shows, when that Ko meets
    // the conditions; after a Ko that breaks them, the program's Kc is right
    // too, since the Ko's own line is the finding.
    Judgement judgeRsaKc(std::string_view want, std::string_view got, const std::optional<CountedValue> &foundKo) const
    {
        if (!foundKo || !koBreaks(foundKo->value).empty())
            return {got == want, {}, {}};
        const std::int32_t inverse = Evklid(static_cast<std::int32_t>(foundKo->value), numbers_.Y);
        const auto Kc = numberAfter(got, "Kc=");
        if (Kc && *Kc == inverse)
            return {true, {}, {}};
        return {false, "Kc=" + std::to_string(inverse),
                ": Kc must be the inverse of Ko=" + std::to_string(foundKo->value) + " modulo Y="
                    + std::to_string(numbers_.Y)};
    }

    static Judgement judgeBelowBound(std::string_view prefix, std::string_view name, std::string_view got)
    {
        const auto value = numberAfter(got, prefix);
        if (!value)
            return {};
        const std::string said = std::string(name) + "=" + std::to_string(*value);
        if (*value < 0 || *value >= 600)
            return {false, {}, ": " + said + " is not a number from 0 to P-2=599"};
        return {false, {}, ": " + said + " is a number below P-1=600, but not the program's draw"};
    }

    static Judgement judgeS(std::string_view want, std::string_view got, std::string_view name)
    {
        const auto wanted = countedDraw(want, name);
        const auto found = countedDraw(got, name);
        if (!wanted || !found)
            return {};
        const std::string said = std::string(name) + "=" + std::to_string(found->value);
        if (found->value < 1 || found->value >= 600)
            return {false, {}, ": " + said + " is not a number from 1 to P-2=599"};
        const std::uint32_t divisor = NOD(static_cast<std::uint32_t>(found->value), 600);
        if (divisor != 1)
            return {false, {}, ": " + said + " shares the divisor " + std::to_string(divisor) + " with P-1=600"};
        if (found->count < 1)
            return {false, {}, ": a count of " + std::to_string(found->count) + " draws"};
        if (found->value == wanted->value)
            return {false, {}, countText(*wanted, *found, name)};
        return {false, {}, ": " + said + " is coprime to P-1=600, but not the program's draw"};
    }

    struct Shift {
        Generator start;
        Run run;
        bool note;
        std::string text;
    };

    // Whether the block's draws are the program's from another place of its
    // sequence: after clicks the report leaves out (taken back with undo),
    // repeating an earlier block, or after the program was started again.
    template <class FirstDifference>
    std::optional<Shift> findShift(const Block &block, std::int32_t variant, const Generator &state,
                                   const FirstDifference &firstDifference) const
    {
        const Command *drawing[] = {findCommand(table_, "rsa"), findCommand(table_, "elgamal")};
        constexpr std::size_t mostClicks = 4;
        // Tries every sequence of up to mostClicks clicks from start; the
        // shortest that gives the report's draws wins.
        const auto afterClicks = [&](const Generator &start, std::size_t fewest,
                                     const auto &describe) -> std::optional<Shift> {
            for (std::size_t count = fewest; count <= mostClicks; ++count) {
                for (std::size_t choice = 0; choice < (std::size_t{1} << count); ++choice) {
                    Generator generator = start;
                    NullLog log;
                    std::vector<const Command *> clicks;
                    for (std::size_t k = 0; k < count; ++k) {
                        clicks.push_back(drawing[(choice >> k) & 1]);
                        clicks.back()->run(log, generator, variant);
                    }
                    Run candidate = simulate(*block.command, generator, variant);
                    if (!firstDifference(candidate))
                        return Shift{generator, std::move(candidate), true, describe(clicks)};
                }
            }
            return {};
        };
        // "2 more RSA clicks", "more clicks RSA, Эль-Гаммаля"; without
        // "more" after a restart.
        const auto clickList = [](const std::vector<const Command *> &clicks, std::string_view more) {
            const bool same = std::all_of(clicks.begin(), clicks.end(),
                                          [&](const Command *c) { return c == clicks.front(); });
            if (same)
                return plural(clicks.size(), std::string(more) + std::string(clicks.front()->caption) + " click");
            std::string list;
            for (const Command *click : clicks)
                list += std::string(list.empty() ? "" : ", ") + std::string(click->caption);
            return std::string(more) + "clicks " + list;
        };

        if (auto shift = afterClicks(state, 1, [&](const std::vector<const Command *> &clicks) {
                return "note: the draws are those of a fresh start after " + clickList(clicks, "more ")
                       + " than the report shows before this block (taken back with undo?)";
            }))
            return shift;
        for (const auto &[earlier, start] : starts_) {
            if (earlier.kind != block.kind)
                continue;
            Run candidate = simulate(*block.command, start, variant);
            if (!firstDifference(candidate))
                return Shift{start, std::move(candidate), false,
                             "the draws repeat those of the block at line " + std::to_string(earlier.begin + 1)};
        }
        return afterClicks(Generator{}, 0, [&](const std::vector<const Command *> &clicks) {
            return "note: the draws are those of the program started again just before this block"
                   + (clicks.empty() ? std::string() : ", then " + clickList(clicks, ""));
        });
    }

    const CommandTable &table_;
    std::vector<std::string> lines_;
    CheckOptions options_;
    std::vector<Block> blocks_;
    std::vector<std::pair<Block, Generator>> starts_; // each checked block with its generator state
    std::vector<Finding> findings_;
    std::int32_t variant_ = studentVariant;
    bool whole_ = true;
    RsaNumbers numbers_{};
};

// The report's text as UTF-8, or why it has none.
struct Decoded {
    std::string text;
    std::string trouble;
};

Decoded decode(std::string_view bytes, ReportEncoding encoding)
{
    if (bytes.empty())
        return {{}, "is empty"};
    if (bytes.find('\0') != std::string_view::npos)
        return {{}, "is not a text file"};
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    const std::string_view unmarked = bytes.starts_with(byteOrderMark) ? bytes.substr(byteOrderMark.size()) : bytes;
    const bool utf8 = encoding != ReportEncoding::Windows1251 && isUtf8(unmarked);
    if (utf8)
        return {std::string(unmarked), {}};
    if (encoding == ReportEncoding::Utf8)
        return {{}, "is not UTF-8 text"};
    if (std::optional<std::string> text = fromWindows1251(bytes))
        return {std::move(*text), {}};
    return {{}, encoding == ReportEncoding::Detect ? "is neither UTF-8 nor Windows-1251 text"
                                                   : "is not Windows-1251 text"};
}

} // namespace

std::size_t ReportCheck::problems() const
{
    return static_cast<std::size_t>(
        std::count_if(findings.begin(), findings.end(), [](const Finding &finding) { return !finding.note; }));
}

std::string ReportCheck::verdict() const
{
    std::string text = problems() == 0 ? "right" : plural(problems(), "problem");
    if (notes() != 0)
        text += ", " + plural(notes(), "note");
    return text;
}

std::vector<std::string> reportLines(std::string_view text)
{
    std::vector<std::string> lines;
    const auto take = [&](std::string_view line) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        lines.emplace_back(line);
    };
    // The next CR and LF, each found again only once passed.
    std::size_t start = 0, cr = text.find('\r'), lf = text.find('\n');
    while (start < text.size()) {
        const std::size_t end = std::min(cr, lf);
        if (end == std::string_view::npos) {
            take(text.substr(start));
            break;
        }
        take(text.substr(start, end - start));
        start = end + (end == cr && lf == end + 1 ? 2 : 1);
        if (cr < start)
            cr = text.find('\r', start);
        if (lf < start)
            lf = text.find('\n', start);
    }
    return lines;
}

ReportCheck checkReport(const CommandTable &table, std::string_view bytes, const CheckOptions &options)
{
    Decoded decoded = decode(bytes, options.encoding);
    if (!decoded.trouble.empty()) {
        ReportCheck result;
        result.trouble = std::move(decoded.trouble);
        return result;
    }
    return ReportChecker(table, reportLines(decoded.text), options).run();
}
