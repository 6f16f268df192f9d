// What every window of the program shares through the toolkit and is set once, when the
// application starts: the title message boxes carry, and how long the mouse rests on a control
// before its tooltip shows.
#pragma once

namespace brelvo::gui {

inline constexpr int kToolTipDelayMs = 500;

// Call after the language is loaded: the title is the translated application name.
void SetUpApplicationLook();

}  // namespace brelvo::gui
