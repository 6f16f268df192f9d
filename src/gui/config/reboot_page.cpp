/*
 * Reboot page: a reset list page fixed to core::ResetKind::kReboot.
 */
#include "gui/config/reboot_page.h"

namespace brelvo::gui {

CRebootDlg::CRebootDlg(PageServices& services, QWidget* parent)
    : CResetListPage(services, core::ResetKind::kReboot, parent) {}

}  // namespace brelvo::gui
