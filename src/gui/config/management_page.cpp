#include "gui/config/management_page.h"

#include <chrono>
#include <optional>
#include <utility>

#include "core/protocol/address_text.h"
#include "gui/config/config_dialog.h"

namespace brelvo::gui {

namespace {

using core::DeviceField;

ListPageLayout ManagementLayout(const core::SkinPaths& skin) {
    return ListPageLayout{
        kPageManagement,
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
            {"Power", 70, DeviceField::kTxPower, core::kSortTxPower},
            {"Operate", 70, DeviceField::kPicture, kNoSortKey, true},
        },
        DeviceField::kIp,
        skin.write,
    };
}

}  // namespace

CManagementDlg::CManagementDlg(PageServices& services, QWidget* parent)
    : COperateListPage(
          services, ManagementLayout(services.skin),
          [this](const core::ap_info_stu& device) { OpenConfiguration(device); }, parent) {
    refreshAfterDialog_.setSingleShot(true);
    refreshAfterDialog_.setInterval(std::chrono::seconds(2));
    connect(&refreshAfterDialog_, &QTimer::timeout, this, &CManagementDlg::OnRefreshAfterDialog);
}

CManagementDlg::~CManagementDlg() = default;

void CManagementDlg::OpenConfiguration(const core::ap_info_stu& device) {
    // The requests go to the device as its row names it; the tabs show what the store holds
    // now.
    const core::device_target target =
        core::MakeTarget(core::IpBytesToText(device.ip), core::RecordMac(device), device.ap_type);
    PageHost& host = Services().host;
    host.SetAutoRefresh(false);
    const std::optional<core::ap_info_stu> stored =
        Services().store.GetDevice(core::RecordMac(device));
    // A device that has left the store since the list was drawn reads as a zeroed record; a
    // save from that would send zeros for every setting the operator did not type again (the
    // security off, the keys blank), so the tabs start from the row's own copy instead.
    const bool hasRow = stored && !core::RecordMac(*stored).empty();
    const core::ap_info_stu record = hasRow ? *stored : device;
    {
        CManagementConfigDlg dialog(
            Services(), target, record,
            [this](core::ConfigureJob job) { StartSave(std::move(job)); }, this);
        dialog.exec();
    }
    host.SetAutoRefresh(true);
    refreshAfterDialog_.start();
}

void CManagementDlg::StartSave(core::ConfigureJob job) {
    // An earlier save still sending is ended first; the worker owns its requests, since it may
    // run on after the dialog has closed.
    saveWorker_.Restart([&engine = Services().engine, job = std::move(job)](std::stop_token stop) {
        core::RunConfigure(stop, engine, job);
    });
}

void CManagementDlg::OnRefreshAfterDialog() {
    RefreshCurrentPage();
}

}  // namespace brelvo::gui
