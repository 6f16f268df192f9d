/*
 * Maps each page identifier to the class that implements it and builds that page with the shared
 * page services, for use as the page host's factory.
 */
#include "gui/app/page_factory.h"

#include "gui/bridge/bridge_page.h"
#include "gui/config/adapter_page.h"
#include "gui/config/management_page.h"
#include "gui/config/reboot_page.h"
#include "gui/config/restore_page.h"
#include "gui/help/install_help_page.h"
#include "gui/upgrade/upgrade_page.h"
#include "gui/views/status_page.h"

namespace brelvo::gui {

// The caller owns the result; parent is passed on to the page's constructor.
std::unique_ptr<QWidget> CreatePage(PageId id, PageServices& services, QWidget* parent) {
    switch (id) {
        case kPageStatus:
            return std::make_unique<CStatusDlg>(services, parent);
        case kPageManagement:
            return std::make_unique<CManagementDlg>(services, parent);
        case kPageBridge:
            return std::make_unique<CBridgeDlg>(services, parent);
        case kPageReboot:
            return std::make_unique<CRebootDlg>(services, parent);
        case kPageUpgrade:
            return std::make_unique<CUpgradeDlg>(services, parent);
        case kPageRestore:
            return std::make_unique<CRestoreDlg>(services, parent);
        case kPageInstallHelp:
            return std::make_unique<CInstallHelpDlg>(services, parent);
        case kPageSystemTool:
            return std::make_unique<CSystemToolDlg>(services, parent);
    }
    // Reached for an identifier outside the eight; the host skips a null page.
    return nullptr;
}

}  // namespace brelvo::gui
