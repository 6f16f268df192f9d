/*
 * Builds the upgrade page on the shared device-list page with its own column layout, hides the
 * search button and adds an Upgrade button. The button selects the ticked rows by the upgrade
 * rule. It then runs the upgrade dialog modally, giving it the page's file server and a callback
 * that writes statuses into the Status column. Afterwards it searches and starts a single-shot
 * timer that refreshes the page a second later. The page owns a file server for the service, and
 * tests can point it at one of their own.
 */
#include "gui/upgrade/upgrade_page.h"

#include <chrono>

#include "core/protocol/address_text.h"
#include "core/protocol/value_texts.h"
#include "core/rules/upgrade_setup.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/device_grid.h"
#include "gui/pagebase/message_boxes.h"
#include "gui/upgrade/upgrade_dialog.h"

namespace brelvo::gui {

namespace {

using core::DeviceField;

constexpr std::chrono::milliseconds kRefreshAfterDialog{1000};

ListPageLayout UpgradeLayout() {
    // The Serial and Status columns are given no sort key.
    return ListPageLayout{
        kPageUpgrade,
        {
            {"", 30, DeviceField::kCheck, kNoSortKey, true},
            {"Serial", 60, DeviceField::kSerial},
            {"Location", 120, DeviceField::kName, core::kSortName},
            {"Type", 80, DeviceField::kType, core::kSortType},
            {"IP", 132, DeviceField::kIp, core::kSortIp},
            {"MAC", 132, DeviceField::kMac, core::kSortMac},
            {"OperationMode", 106, DeviceField::kWorkMode, core::kSortWorkMode},
            {"SSID", 140, DeviceField::kSsid, core::kSortSsid},
            {"Version", 140, DeviceField::kVersion, core::kSortVersion},
            {"Status", 80, DeviceField::kStatus},
        },
        DeviceField::kIp,
        {},
        true,
    };
}

}  // namespace

CUpgradeDlg::CUpgradeDlg(PageServices& services, QWidget* parent)
    : CDeviceListPage(services, UpgradeLayout(), parent),
      serviceFileServer_(std::make_unique<core::ServiceFileServer>()),
      fileServer_(serviceFileServer_.get()) {
    SearchButton().hide();
    upgrade_ = AddActionButton("Upgrade");
    connect(upgrade_, &QAbstractButton::clicked, this, &CUpgradeDlg::OnUpgradeButton);
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(kRefreshAfterDialog);
    connect(&refreshTimer_, &QTimer::timeout, this, &CUpgradeDlg::RefreshCurrentPage);
}

CUpgradeDlg::~CUpgradeDlg() = default;

void CUpgradeDlg::OnUpgradeButton() {
    const auto selected = core::SelectUpgradeDevices(Rows());
    if (!selected) {
        ShowRuleFailure(this, selected.failure());
        return;
    }
    {
        // The dialog lives in its own block, so it and its job are destroyed, and the server
        // stopped, before the search starts.
        CUpgradeConfigDlg dialog(
            Services(), selected.output(), *fileServer_,
            [this](const QString& mac, uint32_t status) { SetDeviceStatusText(mac, status); },
            this);
        dialog.SetManualTicks(manualTicks_);
        // Points at the stack dialog only while exec runs, and is cleared before the dialog is
        // destroyed.
        openDialog_ = &dialog;
        dialog.exec();
        openDialog_ = nullptr;
    }
    // However the dialog ended, the list shows the devices as they now are.
    Services().engine.SearchDevices();
    refreshTimer_.start();
}

void CUpgradeDlg::SetDeviceStatusText(const QString& mac, uint32_t status) {
    const int column = ColumnOf(DeviceField::kStatus);
    const std::string key = mac.toStdString();
    auto& model = Grid().Model();
    // Walks the rows in order and compares each row's MAC text with the key. The first match gets
    // the status text and the loop returns; no match changes nothing.
    for (int row = 0; row < model.rowCount(); ++row) {
        if (core::RecordMac(RowDevice(row)) != key)
            continue;
        model.SetCellText(row, column, QString::fromStdString(core::StatusText(status)));
        // Repaints the viewport so the changed cell shows at once.
        Grid().viewport()->update();
        return;
    }
}

}  // namespace brelvo::gui
