// The configuration dialog of one device, opened from the management page's Operate cell: four
// tabs (wireless settings, addressing and name, VLAN, timed reboot) over copies of the device's
// record. Save consults every tab, hands the planned requests to the page's save worker and
// shows the wait the plan asks for.
#pragma once

#include <array>
#include <functional>

#include "core/operations/configure_job.h"
#include "core/protocol/device_record.h"
#include "core/rules/validation.h"
#include "gui/controls/ct_dialog.h"
#include "gui/pagebase/page_contract.h"

namespace brelvo::gui {

class CIPSetDlg;
class CTButtonPicture;
class CTStatic;
class CTimeRebootDlg;
class CVlanDlg;
class CWirelessSetDlg;

class CManagementConfigDlg : public CTDialog {
    Q_OBJECT

public:
    enum Tab { kWirelessTab, kIpTab, kVlanTab, kRebootTab };

    static constexpr int kWidth = 480;
    static constexpr int kHeight = 566;
    static constexpr int kTabTop = 85;

    // Called by Save with the accepted job; the page runs it on its save worker, which may
    // outlive the dialog.
    using StartSave = std::function<void(core::ConfigureJob job)>;

    // `target` is the device as its list row names it (address, MAC, model); `record` its
    // stored record, which every tab copies.
    CManagementConfigDlg(PageServices& services, const core::device_target& target,
                         const core::ap_info_stu& record, StartSave startSave, QWidget* parent);

    CWirelessSetDlg& WirelessTab() const { return *wireless_; }
    CIPSetDlg& IpTab() const { return *ip_; }
    CVlanDlg& VlanTab() const { return *vlan_; }
    CTimeRebootDlg& RebootTab() const { return *reboot_; }
    CTButtonPicture& TabButton(Tab tab) const { return *tabButtons_[tab]; }
    CTButtonPicture& SaveButton() const { return *save_; }
    CTButtonPicture& CancelButton() const { return *cancel_; }
    CTButtonPicture& CloseButton() const { return *close_; }
    CTStatic& Title() const { return *title_; }
    Tab CurrentTab() const { return current_; }

    // The tab's page is shown and the other three hidden; they keep what was typed.
    void ShowTab(Tab tab);

public slots:
    void OnSave();

private:
    void ShowRuleFailureOnItsTab(const core::RuleFailure& failure);
    QWidget* Page(Tab tab) const;
    QWidget* FieldWidget(Tab tab, core::InputField field) const;

    PageServices& services_;
    core::device_target target_;
    StartSave startSave_;
    Tab current_ = kWirelessTab;
    CWirelessSetDlg* wireless_ = nullptr;
    CIPSetDlg* ip_ = nullptr;
    CVlanDlg* vlan_ = nullptr;
    CTimeRebootDlg* reboot_ = nullptr;
    std::array<CTButtonPicture*, 4> tabButtons_{};
    CTButtonPicture* save_ = nullptr;
    CTButtonPicture* cancel_ = nullptr;
    CTButtonPicture* close_ = nullptr;
    CTStatic* title_ = nullptr;
};

}  // namespace brelvo::gui
