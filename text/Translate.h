#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Messages in the user's language. The English text is the key, as GNU
// gettext has it: xgettext finds the messages by these functions' names,
// and po/ru.po gives them in Russian. Where there is no gettext (Windows,
// the page) the same catalogue is built into the program (Catalogue.h): the
// page speaks Russian, as its own texts do, and the Windows console when the
// user's language is Russian.

// Binds the program's catalogue: from the locale folder beside the
// executable (a build tree) or from ../share/locale (installed), and takes
// the user's language from the locale (LANG, LC_ALL, LC_MESSAGES, LANGUAGE).
// Messages come in UTF-8 whatever the locale's character set.
void initTranslations();

// The message in the user's language.
const char *tr(const char *message);

// The message for a count, in the plural form the language gives n: "1
// problem", "2 problems"; in Russian "1 ошибка", "2 ошибки", "5 ошибок".
const char *trn(const char *singular, const char *plural, unsigned long n);

// The messages in one language for as long as an instance lives, on this
// thread, whatever the user's: a Moodle comment is written in the
// worksheet's language, which is the students'. Russian comes from the
// catalogue built in (Catalogue.h), English is the messages' own.
enum class MessageLanguage { User, English, Russian };
class MessagesIn {
public:
    explicit MessagesIn(MessageLanguage language);
    ~MessagesIn();
    MessagesIn(const MessagesIn &) = delete;
    MessagesIn &operator=(const MessagesIn &) = delete;

private:
    MessageLanguage before_;
};

// Marks a message for xgettext where it is not translated yet (a table's
// text, translated where it is used).
#define N_(message) message

// The pattern with {1}, {2}, ... replaced by the values: a translation may
// put them in another order.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values);
