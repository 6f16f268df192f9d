/*
 * Builds the Slotwise pop-up as the shared on/off switch pop-up, fixed to the TDMA switch kind.
 */
#include "gui/views/slotwise_popup.h"

#include <utility>

namespace brelvo::gui {

CSlotwiseSetMultiDlg::CSlotwiseSetMultiDlg(PageServices& services, uint8_t initial, Confirm confirm,
                                           QWidget* parent)
    : CSwitchSetMultiDlg(services, core::SwitchKind::kTdma, initial, std::move(confirm), parent) {}

}  // namespace brelvo::gui
