#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The files of Moodle's "Download submissions" zip, told by their paths:
// in folders, as Moodle 3.1 and later give them by default,
// "Иван Иванов_123_assignsubmission_file/ЛР2.docx" (the student's own
// subfolders kept inside), or without, "Иван Иванов_123_assignsubmission_file_ЛР2.docx".
// The number is the participant's, as the grading worksheet's identifier
// ends in it; the name is the student's full name (Participant, under blind
// marking), with a group's name before it when the assignment has groups.

struct SubmissionName {
    std::string student;
    std::uint64_t participant;
    std::string plugin; // "file", or "onlinetext" for text typed in Moodle
    std::string file;   // the student's file name, with its subfolders
};

// The submission a path inside the zip (or below the folder it was unpacked
// to) names; nothing for another path.
std::optional<SubmissionName> submissionName(std::string_view path);

// Whether a path is one an archiver adds beside the files (macOS's
// "__MACOSX/" and "._" copies, ".DS_Store", Windows's "Thumbs.db"), which a
// teacher's zip made again may hold and no student handed in.
bool archiverLeftover(std::string_view path);
