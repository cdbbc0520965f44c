#include "Translate.h"

#include <clocale>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#if defined(__has_include)
#if __has_include(<libintl.h>) && !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#define CRYPTOLAB_GETTEXT 1
#include <libintl.h>

#include "ProgramFolder.h"
#endif
#endif

#if defined(CRYPTOLAB_EMBEDDED_CATALOGUE)
#include "Catalogue.h"

#include <algorithm>
#include <cstring>
#ifdef _WIN32
#include <windows.h>
#endif
#endif

namespace {

// The language messages are given in for a while (MessagesIn), whatever
// the user's.
thread_local MessageLanguage chosen = MessageLanguage::User;

#if defined(CRYPTOLAB_EMBEDDED_CATALOGUE)
// Whether the user's messages are given from the catalogue built in: on
// Windows when the user's language is Russian, in the page always, as its
// own texts are. Where gettext is, it gives the user's messages, and the
// catalogue built in those of a chosen language.
bool russian = false;

bool fromCatalogue()
{
#ifdef CRYPTOLAB_GETTEXT
    return chosen == MessageLanguage::Russian;
#else
    return chosen == MessageLanguage::Russian || (chosen == MessageLanguage::User && russian);
#endif
}

const CatalogueMessage *translation(const char *english)
{
    if (!fromCatalogue())
        return nullptr;
    const CatalogueMessage *end = embeddedCatalogue.messages + embeddedCatalogue.size;
    const CatalogueMessage *found =
        std::lower_bound(embeddedCatalogue.messages, end, english, [](const CatalogueMessage &m, const char *key) {
            return std::strcmp(m.english, key) < 0;
        });
    return found != end && std::strcmp(found->english, english) == 0 ? found : nullptr;
}
#endif

#ifdef CRYPTOLAB_GETTEXT
constexpr const char *domain = "cryptolab";

// The user's message by gettext.
const char *userMessage(const char *message)
{
    // dgettext looks a message up afresh each time, about 3,400
    // instructions, and a check asks for the same few for every report and
    // finding: each translation is kept by the message's address (a
    // literal's, as every caller's is), with its text, so that another
    // message at an address once used is looked up as it should be. Each
    // thread keeps its own; the catalogue stays as initTranslations bound
    // it.
    struct Kept {
        std::string message;
        const char *translation; // null: the message itself
    };
    thread_local std::unordered_map<const char *, Kept> kept;
    if (const auto found = kept.find(message); found != kept.end() && found->second.message == message)
        return found->second.translation ? found->second.translation : message;
    const char *translation = dgettext(domain, message);
    kept.insert_or_assign(message, Kept{message, translation == message ? nullptr : translation});
    return translation;
}
#endif

} // namespace

MessagesIn::MessagesIn(MessageLanguage language) : before_(chosen)
{
    chosen = language;
}

MessagesIn::~MessagesIn()
{
    chosen = before_;
}

void initTranslations()
{
#if defined(CRYPTOLAB_EMBEDDED_CATALOGUE) && defined(_WIN32)
    russian = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN;
#elif defined(CRYPTOLAB_EMBEDDED_CATALOGUE)
    russian = true;
#endif
#ifdef CRYPTOLAB_GETTEXT
    std::setlocale(LC_MESSAGES, "");
    const std::string folder = executableFolder();
    const std::string built = folder + "/locale", installed = folder + "/../share/locale";
    if (!folder.empty())
        bindtextdomain(domain, (isFolder(built) ? built : installed).c_str());
    bind_textdomain_codeset(domain, "UTF-8");
    textdomain(domain);
#endif
}

const char *tr(const char *message)
{
#if defined(CRYPTOLAB_EMBEDDED_CATALOGUE)
    if (const CatalogueMessage *found = translation(message))
        return found->forms[0] ? found->forms[0] : message;
#endif
#if defined(CRYPTOLAB_GETTEXT)
    if (chosen == MessageLanguage::User)
        return userMessage(message);
#endif
    return message;
}

const char *trn(const char *singular, const char *plural, unsigned long n)
{
#if defined(CRYPTOLAB_EMBEDDED_CATALOGUE)
    if (const CatalogueMessage *found = translation(singular)) {
        const unsigned long form = embeddedCatalogue.pluralForm(n);
        if (form < largestPluralForms && found->forms[form])
            return found->forms[form];
    }
#endif
#if defined(CRYPTOLAB_GETTEXT)
    if (chosen == MessageLanguage::User)
        return dngettext(domain, singular, plural, n);
#endif
    return n == 1 ? singular : plural;
}

std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string text;
    text.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '1'
            && pattern[i + 1] <= '9') {
            const auto index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < values.size()) {
                text.append(*(values.begin() + index));
                i += 2;
                continue;
            }
        }
        text += c;
    }
    return text;
}
