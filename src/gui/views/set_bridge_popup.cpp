/*
 * Builds the bridge pop-up as the shared switch pop-up, set to the transparent-bridge switch. It
 * keeps the chosen devices so callers can read them back.
 */
#include "gui/views/set_bridge_popup.h"

#include <utility>

namespace brelvo::gui {

CBridgeSetMultiDlg::CBridgeSetMultiDlg(PageServices& services, uint8_t initial,
                                       std::vector<core::device_target> chosen, Confirm confirm,
                                       QWidget* parent)
    : CSwitchSetMultiDlg(services, core::SwitchKind::kTransparentBridge, initial,
                         std::move(confirm), parent),
      chosen_(std::move(chosen)) {}

}  // namespace brelvo::gui
