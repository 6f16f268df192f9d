/*
 * The bridge list page: a device list with eleven columns whose Operate cell calls OpenWizard for
 * its row. OpenWizard runs a new wizard modally, keeps it in wizard_ after it closes, and turns
 * auto refresh off for the wizard's run. Afterwards a single-shot timer refreshes the page once
 * more, two seconds later. The wizard's own answered callback refreshes the page sooner when the
 * device answers.
 */
#include "gui/bridge/bridge_page.h"

#include <chrono>

#include "core/rules/batch_selection.h"
#include "core/rules/wireless/bridge_wizard.h"
#include "gui/bridge/bridge_config_dialog.h"
#include "gui/pagebase/message_boxes.h"

namespace brelvo::gui {

namespace {

using core::DeviceField;

constexpr std::chrono::milliseconds kRefreshDelay{2000};

ListPageLayout BridgeLayout(const core::SkinPaths& skin) {
    // Each column gives a header text, a width, a device field and a sort key. The Operate column
    // is last and has no sort key.
    return ListPageLayout{
        kPageBridge,
        {
            {"Serial", 60, DeviceField::kSerial},
            {"Location", 100, DeviceField::kName, core::kSortName},
            {"Type", 80, DeviceField::kType, core::kSortType},
            {"IP", 132, DeviceField::kIp, core::kSortIp},
            {"MAC", 132, DeviceField::kMac, core::kSortMac},
            {"OperationMode", 96, DeviceField::kWorkMode, core::kSortWorkMode},
            {"SSID", 130, DeviceField::kSsid, core::kSortSsid},
            {"Channel", 80, DeviceField::kChannel, core::kSortChannel},
            {"SecureMode", 90, DeviceField::kSecureMode, core::kSortSecureMode},
            {"Status", 70, DeviceField::kStatus, core::kSortStatus},
            {"Operate", 70, DeviceField::kPicture, kNoSortKey, true},
        },
        DeviceField::kIp,
        skin.bridge,
        true,
    };
}

}  // namespace

CBridgeDlg::CBridgeDlg(PageServices& services, QWidget* parent)
    : COperateListPage(
          services, BridgeLayout(services.skin),
          [this](const core::ap_info_stu& device) { OpenWizard(device); }, parent) {
    // One refresh 2000 ms after each wizard or message, not a repeating one.
    refreshTimer_.setInterval(kRefreshDelay);
    refreshTimer_.setSingleShot(true);
    connect(&refreshTimer_, &QTimer::timeout, this, &CBridgeDlg::OnRefreshTimer);
}

// The wizard goes first: its workers end before the page they report to.
CBridgeDlg::~CBridgeDlg() {
    wizard_.reset();
}

void CBridgeDlg::OpenWizard(const core::ap_info_stu& rowDevice) {
    // The target is taken from the row as it was clicked.
    const core::device_target target = core::RowOf(rowDevice, false).target;
    // The previous wizard is destroyed first, so its destructor stops its send worker before a new
    // wizard exists.
    wizard_.reset();
    // Auto refresh stays off while the modal wizard or message is up, and is turned back on below
    // on both paths.
    Services().host.SetAutoRefresh(false);

    // As the store holds it now; the row's copy if the device has left the store meanwhile.
    core::ap_info_stu device = rowDevice;
    // The stored record is used only when the one found really carries the target's MAC.
    if (const auto stored = Services().store.GetDevice(core::TargetMac(target));
        stored && core::RecordMac(*stored) == core::TargetMac(target))
        device = *stored;

    if (core::CanOpenBridgeWizard(device)) {
        wizard_ = std::make_unique<CBridgeConfigDlg>(
            Services(), device, target, [this] { RefreshCurrentPage(); }, this);
        // exec blocks until the wizard closes; the object stays in wizard_ for its worker.
        wizard_->exec();
    } else {
        ShowBox(this, core::BoxKind::kTitledWarning,
                QString::fromStdString(core::ModeSwitchMessage()));
    }

    Services().host.SetAutoRefresh(true);
    // Started on both paths, so one refresh always follows the wizard or the message.
    refreshTimer_.start();
}

void CBridgeDlg::OnRefreshTimer() {
    // Stopping again is harmless for a single-shot timer and covers a direct call of the slot.
    refreshTimer_.stop();
    RefreshCurrentPage();
}

}  // namespace brelvo::gui
