/*
 * Gives one entry point for composition, with the work chosen at compile time, so the result for
 * text beyond ASCII depends on the build.
 */
#include "Normalize.h"

#include <algorithm>

#if defined(__EMSCRIPTEN__)
#include <emscripten/val.h>
#elif defined(CRYPTOLAB_UTF8PROC)
#include <utf8proc.h>

#include <cstdlib>
#include <memory>
#endif

std::string composed(std::string_view utf8)
{
    // Plain ASCII, most names, is composed as it stands.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; }))
        return std::string(utf8);
#if defined(__EMSCRIPTEN__)
    return emscripten::val(std::string(utf8)).call<std::string>("normalize", std::string("NFC"));
#elif defined(CRYPTOLAB_UTF8PROC)
    utf8proc_uint8_t *result = nullptr;
    // The length is passed explicitly because a string_view need not end in NUL; on success
    // utf8proc allocates the buffer and stores it in result.
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t *>(utf8.data()), static_cast<utf8proc_ssize_t>(utf8.size()),
                     &result, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
    if (length < 0)
        return std::string(utf8); // not UTF-8: compared as bytes
    // The buffer comes from malloc, so free must release it, also when building the string throws.
    const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(result, &std::free);
    return std::string(reinterpret_cast<const char *>(result), static_cast<std::size_t>(length));
#else
    return std::string(utf8);
#endif
}
