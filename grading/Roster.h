#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// A roster: a CSV file (comma or semicolon, as spreadsheets write it) with a
// header row holding the columns file and variant, and maybe name (or their
// Russian names: файл, вариант, имя or ФИО).
struct Roster {
    struct Row {
        std::string file; // empty for a student who handed nothing in
        std::string name;
        std::int32_t variant;
        std::size_t line; // counted from 1
        std::vector<std::string> pathKeys; // the file's folders and name, as rosterRow compares them
        std::vector<std::string> nameKeys; // the name's words, as rosterRowByName compares them, sorted
    };
    // A row that cannot be used (a variant that is no variant, a file named
    // twice, a quote never closed), said at its line; the other rows are.
    struct RowTrouble {
        std::size_t line;
        std::string text;
        std::string file = {}; // the report the row names, when it names one
    };
    std::vector<Row> rows;
    // The rows of each file name without its extension, as rosterRow
    // compares names: one look-up a report, however long the roster.
    std::unordered_map<std::string, std::vector<std::size_t>> rowsByStem;
    // The rows of each word of a name, for rosterRowByName.
    std::unordered_map<std::string, std::vector<std::size_t>> rowsByWord;
    std::vector<RowTrouble> rowTroubles;
    std::string trouble;         // why the roster cannot be used at all
    std::size_t troubleLine = 0; // the line to blame for it, if one is
};

// A roster names each student's report by its file, or, for reports that
// come with their student's name (Moodle's), by the name alone: then the
// columns name and variant are the ones needed.
enum class RosterKey { File, Name };
Roster readRoster(std::string_view bytes, RosterKey key = RosterKey::File);

// The trouble of a roster that is no text, in the user's language: it says
// what a roster is, where a report's would name the documents read.
std::string rosterNotText();

// Why the roster cannot be used, as a message names it: "NAME:LINE: what",
// or "NAME: what" when no line is to blame.
std::string rosterTrouble(std::string_view rosterName, const Roster &roster);

// The roster's row for a report named as on the command line, matched by
// its path (see the definition); nullptr when there is none, or when rows
// fit it as well as each other, which are then in tied when given. A row of
// a student who handed nothing in matches no report.
const Roster::Row *rosterRow(const Roster &roster, std::string_view report,
                             std::vector<const Roster::Row *> *tied = nullptr);

// The roster's row of a student named as Moodle names them ("Иван
// Иванов"), whatever the order of the words, their case, ё or е: the one row
// whose name's words hold the student's, or are held by them ("Иванов Иван
// Иванович", "Иванов"). nullptr when there is none, or when rows fit as
// well as each other, which are then in tied when given.
const Roster::Row *rosterRowByName(const Roster &roster, std::string_view name,
                                   std::vector<const Roster::Row *> *tied = nullptr);

// A report's name as the findings show it: as given, unless it holds control
// characters or bytes that are not UTF-8, which are quoted as arguments are.
std::string shownName(std::string_view name);
