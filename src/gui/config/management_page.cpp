#include "gui/config/management_page.h"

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
          [this](const core::ap_info_stu& device) { OpenConfiguration(device); }, parent) {}

void CManagementDlg::OpenConfiguration(const core::ap_info_stu&) {}

}  // namespace brelvo::gui
