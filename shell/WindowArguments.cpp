/*
 * Sorts the window's arguments into its own options and Qt's, and turns the first wrong one into a
 * UsageError. classify() decides from one argument whose option it is and whether the next
 * argument is its value. parseWindowArguments() looks for help and version first, then walks the
 * arguments, storing the variant and the positions of Qt's arguments. The two text functions build
 * the help and version output as strings and print nothing themselves.
 */
#include "WindowArguments.h"

#include "commands/CommandLine.h"
#include "text/Quoted.h"
#include "text/Translate.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::string_view programName = windowProgramName;

// Qt's options, as QApplication, QGuiApplication and the platform plugins
// of Qt 6 read them: with one dash or two, the value in the next argument
// (separate) or after an equals sign (joined).
struct QtOption {
    // Without its dashes.
    std::string_view name;
    // With both flags false the option takes no value at all, like reverse.
    bool separate;
    bool joined;
};

// An option of Qt's that is not listed here is refused as unknown, so a new one needs a row with
// its value forms.
constexpr QtOption qtOptions[] = {
    // QGuiApplication
    {"platform", true, false},
    {"platformpluginpath", true, false},
    {"platformtheme", true, false},
    {"plugin", true, false},
    {"qwindowgeometry", true, false},
    {"qwindowtitle", true, false},
    {"qwindowicon", true, false},
    {"session", true, false},
    {"reverse", false, false},
    {"testability", false, false},
    {"qmljsdebugger", false, true},
    // QApplication
    {"style", true, true},
    {"stylesheet", true, true},
    {"widgetcount", false, false},
    // the X11 platform plugin
    {"display", true, false},
    {"geometry", true, false},
    {"title", true, false},
    {"icon", true, false},
    {"name", true, false},
    {"visual", true, false},
    {"sync", false, false},
    {"nograb", false, false},
    {"dograb", false, false},
};

// How an argument that starts with a dash reads: Qt's option or ours, and
// whether its value is the next argument.
struct OptionSeen {
    enum class Kind { Own, Qt, Unknown };
    // Unknown by default: classify() returns {} for whatever it does not accept.
    Kind kind = Kind::Unknown;
    bool valueFollows = false;
};

// The argument must not be empty, as substr(1) throws on an empty view. "-style" gives Qt with a
// value to follow, "-style=fusion" Qt with none to follow, and "-platform=xcb" Unknown, because
// platform has no joined form.
OptionSeen classify(std::string_view arg)
{
    if (arg == "--variant")
        return {OptionSeen::Kind::Own, true};
    if (arg == "--help" || arg == "--version" || arg.starts_with("--variant="))
        return {OptionSeen::Kind::Own, false};
    const std::string_view bare = arg.substr(arg.starts_with("--") ? 2 : 1);
    const std::size_t equals = bare.find('=');
    // Without an equals sign, equals is npos and the name is all of bare.
    const std::string_view name = bare.substr(0, equals);
    const auto qt = std::find_if(std::begin(qtOptions), std::end(qtOptions),
                                 [name](const QtOption &option) { return option.name == name; });
    // Refuses a joined value where the option takes none that way, and a missing one where joining
    // is the only way: "-reverse=1" and a plain "-qmljsdebugger" are both Unknown.
    if (qt == std::end(qtOptions) || (equals != std::string_view::npos && !qt->joined)
        || (equals == std::string_view::npos && !qt->separate && qt->joined))
        return {};
    return {OptionSeen::Kind::Qt, equals == std::string_view::npos && qt->separate};
}

// Shared ending of the messages for stray words and unknown options.
std::string acceptedOptions()
{
    return tr("the options are --variant=N, --help and --version, and Qt's own such as -style NAME"
              " (see 'Project1 --help')");
}

} // namespace

std::variant<WindowRequest, UsageError> parseWindowArguments(std::span<const std::string_view> args)
{
    WindowRequest request;
    // Runs before the loop, so once help or version is found, the other arguments are not checked.
    // The callback tells which arguments have their value in the next one.
    const EarlyAction early = helpOrVersion(args, [](std::string_view arg) { return classify(arg).valueFollows; });
    if (early != EarlyAction::None) {
        request.action = early == EarlyAction::Help ? WindowRequest::Action::Help : WindowRequest::Action::Version;
        return request;
    }

    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // After "--" everything counts as a plain word, and so does a lone "-". The window takes
        // no words, so either way this ends in an error.
        if (optionsEnded || !arg.starts_with('-') || arg == "-") {
            // A bare number that is a valid variant gets a hint naming the option to use; after
            // "--" it gets the general message.
            if (!optionsEnded && std::holds_alternative<std::int32_t>(parseVariant(arg)))
                return UsageError{fill(tr("unexpected argument {1}: for variant {2}, give '--variant {2}'"),
                                       {quoted(arg), arg})};
            return UsageError{fill(tr("unexpected argument {1}: the window takes no file or command; {2}"),
                                   {quoted(arg), acceptedOptions()})};
        }
        const OptionSeen seen = classify(arg);
        if (seen.kind == OptionSeen::Kind::Unknown)
            return UsageError{fill(tr("unknown option {1}; {2}"), {quoted(arg), acceptedOptions()})};
        // Has to come before the two ++i below, which read or record the next argument without
        // checking the end again.
        if (seen.valueFollows && i + 1 == args.size()) {
            return UsageError{seen.kind == OptionSeen::Kind::Own
                                  ? fill(tr("option {1} needs a value: a variant number from {2}"),
                                         {quoted(arg), variantRangeText()})
                                  : fill(tr("option {1} needs a value"), {quoted(arg)})};
        }
        if (seen.kind == OptionSeen::Kind::Qt) {
            // Positions are kept, not texts: for "-style fusion --variant=5" the list becomes 0,
            // 1. The value is skipped unclassified, so it may itself start with a dash.
            request.qtArguments.push_back(i);
            if (seen.valueFollows)
                request.qtArguments.push_back(++i);
            continue;
        }
        // --variant, with its value joined or next.
        const std::string_view value = seen.valueFollows ? args[++i] : arg.substr(arg.find('=') + 1);
        // A second --variant is refused even when it repeats the same number, and before its value
        // is read.
        if (request.variant)
            return UsageError{tr("option '--variant' is given twice: the window works one variant")};
        const auto variant = parseVariant(value);
        if (const auto *error = std::get_if<UsageError>(&variant))
            return *error;
        request.variant = std::get<std::int32_t>(variant);
    }
    return request;
}

std::string windowHelpText(const CommandTable &commands)
{
    std::string captions;
    // The separator goes before each caption but the first, so captions A, B and C become "A, B,
    // C".
    for (const Command &command : commands)
        captions += std::string(captions.empty() ? "" : ", ") + std::string(command.caption);
    // The numbered places take the values of the list at the end in its order; {1} is the program
    // name and {4} the range. Keep both in step when editing the text.
    return fill(tr("Usage: {1} [--variant=N] [QT-OPTION]...\n"
                   "Open the cryptolab window: a log, and a button for each worked example\n"
                   "({2}) that appends its step-by-step protocol to the log.\n"
                   "Ctrl+S, or the log's context menu, saves the log to a file.\n"
                   "\n"
                   "  --variant=N   work the examples for variant N instead of {3},\n"
                   "                N from {4}; the window's title names it\n"
                   "  --help        display this help and exit\n"
                   "  --version     output version information and exit\n"
                   "\n"
                   "Qt's own options work too, among them -style NAME, -platform NAME,\n"
                   "-display DISPLAY and -reverse.\n"
                   "\n"
                   "The same protocols without a window, answer keys and the checking of\n"
                   "reports: see 'cryptolab --help'.\n"),
                {programName, captions, std::to_string(defaultVariant), variantRangeText()});
}

std::string windowVersionText()
{
    // CRYPTOLAB_VERSION is joined to its neighbours as adjacent literals, so it must expand to a
    // string literal.
    return std::string(programName) + " (cryptolab) " CRYPTOLAB_VERSION "\n";
}
