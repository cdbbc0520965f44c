#include "Roster.h"

#include "text/Csv.h"
#include "check/ReportText.h"
#include "documents/Document.h"
#include "commands/Commands.h"
#include "text/Blanks.h"
#include "text/CaseFolding.h"
#include "text/Normalize.h"
#include "text/Quoted.h"
#include "text/Translate.h"
#include "text/Ascii.h"

#include <algorithm>
#include <map>
#include <variant>

namespace {

// A path's folders and file, as a roster and a command line spell the same
// file in several ways: "./g2/ivanov.txt", "g2//ivanov.txt", "g2\\ivanov.txt".
std::vector<std::string_view> pathParts(std::string_view path)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find_first_of("/\\", start), path.size());
        const std::string_view part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// A path's part as a roster and a command line may both spell it: in
// either Unicode form (macOS keeps file names decomposed), in either case
// (Windows does not tell them apart).
std::string partKey(std::string_view part)
{
    return lowerCase(composed(part));
}

// A file's name without its extension: a roster's "Иванов.docx" is the
// report converted to "Иванов.txt", or saved as "Иванов".
std::string_view stemOf(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return name;
    const std::string_view extension = name.substr(dot + 1);
    const bool plain = extension.size() <= 5 && std::all_of(extension.begin(), extension.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || isAsciiDigit(c);
    });
    return plain ? name.substr(0, dot) : name;
}

// A name's words as two spellings of it share them: in one case, "ё" as
// "е", split at blanks, commas and dots; sorted.
std::vector<std::string> nameKeys(std::string_view name)
{
    const std::string folded = lowerCase(composed(name), true);
    std::vector<std::string> words;
    for (std::size_t start = 0; start < folded.size();) {
        const std::size_t end = std::min(folded.find_first_of(" \t,.", start), folded.size());
        if (end > start)
            words.push_back(folded.substr(start, end - start));
        start = end + 1;
    }
    std::sort(words.begin(), words.end());
    return words;
}

std::vector<std::string> pathKeys(std::string_view path)
{
    std::vector<std::string> keys;
    for (const std::string_view part : pathParts(path))
        keys.push_back(partKey(part));
    return keys;
}

} // namespace

namespace {

struct Columns {
    std::size_t file = std::string::npos, variant = std::string::npos, name = std::string::npos;
};

// The header's columns, by the English names and the Russian ones a
// teacher's own sheet may have, in any case.
Columns columnsOf(const CsvRecord &header)
{
    Columns columns;
    for (std::size_t k = 0; k < header.fields.size(); ++k) {
        const std::string column = lowerCase(trimmed(header.fields[k]));
        const auto is = [&](std::initializer_list<std::string_view> names) {
            return std::find(names.begin(), names.end(), column) != names.end();
        };
        if (is({"file", "файл"}))
            columns.file = k;
        else if (is({"variant", "вариант"}))
            columns.variant = k;
        else if (is({"name", "имя", "фио", "фамилия", "студент"}) && columns.name == std::string::npos)
            columns.name = k;
    }
    return columns;
}

// The rows by their file's stem, and each file's path as rosterRow compares it.
void indexRows(Roster &roster)
{
    for (std::size_t r = 0; r < roster.rows.size(); ++r) {
        Roster::Row &row = roster.rows[r];
        row.pathKeys = pathKeys(row.file);
        if (!row.pathKeys.empty())
            roster.rowsByStem[std::string(stemOf(row.pathKeys.back()))].push_back(r);
        row.nameKeys = nameKeys(row.name);
        for (const std::string &word : row.nameKeys)
            roster.rowsByWord[word].push_back(r);
    }
}

} // namespace

std::string shownName(std::string_view name)
{
    std::string quotedName = quoted(name);
    return quotedName.starts_with("$'") ? quotedName : std::string(name);
}

std::string rosterNotText()
{
    return tr("is not a text file: a roster is a CSV table");
}

Roster readRoster(std::string_view bytes, RosterKey key)
{
    Roster roster;
    const ReportText text(bytes, ReportEncoding::Detect);
    if (!text.trouble().empty()) {
        roster.trouble = text.trouble() == documentTrouble::notText() ? rosterNotText() : text.trouble();
        return roster;
    }
    const std::string_view all = text.text();
    const std::string_view header = all.substr(0, all.find_first_of("\r\n"));
    const char delimiter = header.find(';') != std::string_view::npos && header.find(',') == std::string_view::npos ? ';' : ',';
    const std::vector<CsvRecord> records = csvRecords(all, delimiter);
    if (records.empty()) {
        roster.trouble = tr("is empty");
        return roster;
    }
    const auto [file, variant, name] = columnsOf(records.front());
    if (key == RosterKey::Name && (name == std::string::npos || variant == std::string::npos)) {
        roster.trouble = tr("the header row has no column 'name' or no column 'variant'");
        roster.troubleLine = 1;
        return roster;
    }
    if (key == RosterKey::File && (file == std::string::npos || variant == std::string::npos)) {
        roster.trouble = tr("the header row has no column 'file' or no column 'variant'");
        roster.troubleLine = 1;
        return roster;
    }
    std::map<std::string, std::size_t, std::less<>> named; // file -> its row's line
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord &record = records[r];
        if (record.unclosedQuote) {
            roster.rowTroubles.push_back({record.line, tr("a quote opened in this row is never closed")});
            continue;
        }
        const auto field = [&](std::size_t k) { return k < record.fields.size() ? trimmed(record.fields[k]) : ""; };
        const std::string_view keyField = key == RosterKey::File ? field(file) : field(name);
        if (keyField.empty() && field(variant).empty())
            continue;
        const auto parsed = parseVariant(field(variant));
        if (const auto *error = std::get_if<UsageError>(&parsed)) {
            roster.rowTroubles.push_back(
                {record.line, error->message, key == RosterKey::File ? std::string(field(file)) : std::string()});
            continue;
        }
        if (key == RosterKey::File && !field(file).empty()) {
            const auto [earlier, first] = named.try_emplace(std::string(field(file)), record.line);
            if (!first) {
                roster.rowTroubles.push_back(
                    {record.line, fill(tr("the file {1} is named at line {2} already"),
                                       {quoted(field(file)), std::to_string(earlier->second)})});
                continue;
            }
        }
        roster.rows.push_back({std::string(field(file)), name == std::string::npos ? "" : std::string(field(name)),
                               std::get<std::int32_t>(parsed), record.line, {}, {}});
    }
    indexRows(roster);
    return roster;
}

std::string rosterTrouble(std::string_view rosterName, const Roster &roster)
{
    std::string text = shownName(rosterName);
    if (roster.troubleLine)
        text.append(":").append(std::to_string(roster.troubleLine));
    return text.append(": ").append(roster.trouble);
}

const Roster::Row *rosterRow(const Roster &roster, std::string_view report, std::vector<const Roster::Row *> *tied)
{
    // The row whose path ends the report's, or whose path the report's
    // ends, with the most parts in common: "g2/ivanov.txt" is
    // "./g2/ivanov.txt" and "/home/teacher/g2/ivanov.txt", never
    // "g1/ivanov.txt"; of two as near, the one whose file has the report's
    // extension. Failing that, the one row of the report's file name in
    // other folders. Two rows as near are no match, never a guess.
    const std::vector<std::string> parts = pathKeys(report);
    if (parts.empty())
        return nullptr;
    const auto candidates = roster.rowsByStem.find(std::string(stemOf(parts.back())));
    if (candidates == roster.rowsByStem.end())
        return nullptr;
    struct Nearness {
        bool endsOther = false; // one path ends the other
        std::size_t shared = 0; // folders in common
        bool sameExtension = false;
        auto operator<=>(const Nearness &) const = default;
    };
    const Roster::Row *best = nullptr;
    Nearness nearest;
    std::vector<const Roster::Row *> asNear;
    for (const std::size_t r : candidates->second) {
        const Roster::Row &row = roster.rows[r];
        const std::vector<std::string> &own = row.pathKeys;
        Nearness nearness;
        nearness.sameExtension = own.back() == parts.back();
        while (nearness.shared + 1 < std::min(own.size(), parts.size())
               && own[own.size() - 2 - nearness.shared] == parts[parts.size() - 2 - nearness.shared])
            ++nearness.shared;
        nearness.endsOther = nearness.shared + 1 == std::min(own.size(), parts.size());
        if (!best || nearness > nearest) {
            best = &row;
            nearest = nearness;
            asNear = {&row};
        } else if (nearness == nearest) {
            asNear.push_back(&row);
        }
    }
    if (asNear.size() < 2)
        return best;
    if (tied)
        *tied = std::move(asNear);
    return nullptr;
}

const Roster::Row *rosterRowByName(const Roster &roster, std::string_view name, std::vector<const Roster::Row *> *tied)
{
    const std::vector<std::string> words = nameKeys(name);
    std::vector<std::size_t> candidates;
    for (const std::string &word : words) {
        if (const auto rows = roster.rowsByWord.find(word); rows != roster.rowsByWord.end())
            candidates.insert(candidates.end(), rows->second.begin(), rows->second.end());
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    std::vector<const Roster::Row *> fitting;
    for (const std::size_t r : candidates) {
        const std::vector<std::string> &own = roster.rows[r].nameKeys;
        if (std::includes(own.begin(), own.end(), words.begin(), words.end())
            || std::includes(words.begin(), words.end(), own.begin(), own.end()))
            fitting.push_back(&roster.rows[r]);
    }
    if (fitting.size() == 1)
        return fitting.front();
    if (tied && fitting.size() > 1)
        *tied = std::move(fitting);
    return nullptr;
}
