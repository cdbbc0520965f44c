#pragma once

#include <cstdint>
#include <string>

// A part of the program built as a module of its own (office.so, pdf.so,
// workbook.so) with the libraries only it needs, opened the first time it is
// wanted: a run that wants none starts without them and the dozens of
// libraries they bring. The module is found in modules/ beside the
// executable (a build tree), else where the package installs it, and never
// on a search path: a file left where the reports are is not loaded.
//
// A module's entry, an extern "C" function of no arguments, gives its table
// of functions, whose first member is the interface it was built to; a
// table of another interface (a module left from another version) is
// refused, as if there were none.

struct OpenedModule {
    const void *table = nullptr; // the entry's table; null when there is none
    std::string trouble;         // then why, in the system's words
};

// The module by its name ("office"), opened the first time it is asked
// for and kept for the rest of the run; or, in a program linked with the
// module's code itself (the unit tests), the table of its entry, linked, at
// hand.
using ModuleEntry = const void *(*)();
const OpenedModule &openModule(const char *name, const char *entry, std::uint32_t interface,
                               ModuleEntry linked = nullptr);
