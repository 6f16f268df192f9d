// The lookup of a visible text in a language file, with its escape sequences. Language files
// are edited by hand and by translators' tools. The input is the text looked up, a NUL byte,
// then the language file (all of it is the file when there is no NUL).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/support/ini_file.h"
#include "core/support/text_codec.h"
#include "core/support/translation_lookup.h"
#include "fuzz_check.h"

namespace core = brelvo::core;

namespace {

constexpr std::size_t kMaxCharacters = 1022;

bool IsWellFormedUtf8(std::string_view text) {
    return core::Utf16ToUtf8(core::Utf8ToUtf16(text)) == text;
}

std::string AsciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

void CheckLookup(const core::IniFile& language, std::string_view text) {
    const std::string shown = core::TranslateIn(language, text);
    if (text.empty()) {
        FUZZ_CHECK(shown.empty(), "an empty text stays empty");
        return;
    }
    const std::optional<std::string> value = language.Find("ProgramOutStr", core::AsciiLower(text));
    const bool translated = value && !value->empty();
    const std::string_view source = translated ? std::string_view(*value) : text;

    FUZZ_CHECK(shown.find("[~Null~]") == std::string::npos, "every [~Null~] becomes a blank");
    if (IsWellFormedUtf8(source))
        FUZZ_CHECK(IsWellFormedUtf8(shown), "a well-formed text is never split in a character");
    // Escapes only ever shorten a text, and a translation is cut to 1022 characters.
    const std::size_t limit = translated ? kMaxCharacters : core::Utf8ToUtf16(text).size();
    if (IsWellFormedUtf8(source))
        FUZZ_CHECK(core::Utf8ToUtf16(shown).size() <= limit, "at most 1022 characters");
    FUZZ_CHECK(shown.size() <= source.size(), "never longer than what was looked up");
    // Without anything that could be an escape, the text is shown as found.
    if (source.find_first_of("\\[") == std::string_view::npos) {
        if (translated)
            FUZZ_CHECK(shown == core::Utf8PrefixOfUtf16Length(*value, kMaxCharacters),
                       "a translation is shown as written");
        else
            FUZZ_CHECK(shown == text, "an untranslated text is shown as written");
    }
    if (translated)
        FUZZ_CHECK(core::TranslateIn(language, AsciiUpper(text)) == shown,
                   "the lookup ignores letter case");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t nul = input.find('\0');
    const std::string_view text = nul == std::string_view::npos ? "" : input.substr(0, nul);
    const std::string_view file = nul == std::string_view::npos ? input : input.substr(nul + 1);
    const core::IniFile language = core::IniFile::Parse(file);

    CheckLookup(language, text);
    for (const std::string_view known : {"Search", "Online device count:%d", "[~Null~]",
                                         "[~NullInfoChrys~]", "first line\\r\\nsecond line"})
        CheckLookup(language, known);
    // The first key of the file, as the program would look it up.
    const std::size_t equals = file.find('=');
    if (equals != std::string_view::npos) {
        const std::size_t start = file.rfind('\n', equals);
        CheckLookup(language, core::TrimBlanks(file.substr(
                                  start == std::string_view::npos ? 0 : start + 1,
                                  equals - (start == std::string_view::npos ? 0 : start + 1))));
    }
    return 0;
}
