#include "gui/config/reboot_page.h"

namespace brelvo::gui {

CRebootDlg::CRebootDlg(PageServices& services, QWidget* parent)
    : CResetListPage(services, kPageReboot, "Reboot", parent) {}

}  // namespace brelvo::gui
