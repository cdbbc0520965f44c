#pragma once

#include <cstddef>

// A catalogue of translated messages built into the program, where there is
// no gettext to read one (Windows, the page): po/embed.py makes it from the
// compiled po/ru.po at build time.

inline constexpr std::size_t largestPluralForms = 4;

struct CatalogueMessage {
    const char *english;                       // the key, as in the source
    const char *forms[largestPluralForms];     // the translation; for a count, its plural forms
};

struct Catalogue {
    const CatalogueMessage *messages;          // sorted by their English bytes
    std::size_t size;
    unsigned long (*pluralForm)(unsigned long n); // the catalogue's own rule
};

extern const Catalogue embeddedCatalogue;
