// The lookup behind Translate, on a language file the caller holds rather than the one loaded
// at start-up: for the tests and the fuzz target of the language files.
#pragma once

#include <string>
#include <string_view>

#include "core/support/ini_file.h"

namespace brelvo::core {

// The value of the lower-cased text in the file's section "ProgramOutStr", at most 1022
// characters, or the text itself when it has none; the escape sequences replaced.
std::string TranslateIn(const IniFile& language, std::string_view text);

}  // namespace brelvo::core
