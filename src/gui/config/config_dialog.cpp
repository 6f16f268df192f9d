/*
 * Builds a device's modal configuration popup: a frame with title and save, cancel and close
 * buttons, a row of four tab buttons over a separator, and four tab pages stacked in the same
 * rectangle, of which one is visible. ShowTab switches page visibility and button pictures
 * together and records current_. OnSave has CollectAndPlanConfigure call each tab's Collect. On a
 * rule failure it brings the failing field's tab forward and focuses a field there. Otherwise it
 * hands the job to startSave_, runs the wait popup if the plan asks for one, and accepts.
 */
#include "gui/config/config_dialog.h"

#include <string>
#include <utility>
#include <vector>

#include "core/protocol/model_features.h"
#include "gui/config/ip_tab.h"
#include "gui/config/reboot_schedule_tab.h"
#include "gui/config/vlan_tab.h"
#include "gui/config/wireless_tab.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_picture.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/message_boxes.h"
#include "gui/pagebase/page_look.h"
#include "gui/pagebase/popup_frame.h"
#include "gui/pagebase/translate_widgets.h"
#include "gui/pagebase/wait_popup.h"

namespace brelvo::gui {

namespace {

// Button n's left edge is kTabButtonLeft + n * (width + gap); the third (index 2) starts at 22 + 2
// * 94 = 210.
constexpr int kTabButtonTop = 44;
constexpr int kTabButtonWidth = 90;
constexpr int kTabButtonHeight = 30;
constexpr int kTabButtonLeft = 22;
constexpr int kTabButtonGap = 4;
// Indexed by Tab value, so the order must match the enum.
constexpr std::array<const char*, 4> kTabCaptions{"WirelessSet", "IPSET", "VLAN", "TimeReboot"};

}  // namespace

CManagementConfigDlg::CManagementConfigDlg(PageServices& services,
                                           const core::device_target& target,
                                           const core::ap_info_stu& record, StartSave startSave,
                                           QWidget* parent)
    : CTDialog(parent, Kind::PopUp),
      services_(services),
      target_(target),
      startSave_(std::move(startSave)) {
    setModal(true);
    const PopupFrame frame = BuildPopupFrame(*this, services_.theme, services_.skin,
                                             Tr("Device management"), kWidth, kHeight);
    title_ = frame.title;
    save_ = frame.save;
    cancel_ = frame.cancel;
    close_ = frame.close;

    const core::Theme& theme = services_.theme;
    for (std::size_t tab = 0; tab < tabButtons_.size(); ++tab) {
        CTButtonPicture* button = MakePictureButton(
            this, theme, ToQString(services_.skin.wireless_config), Tr(kTabCaptions[tab]));
        button->setGeometry(
            kTabButtonLeft + static_cast<int>(tab) * (kTabButtonWidth + kTabButtonGap),
            kTabButtonTop, kTabButtonWidth, kTabButtonHeight);
        connect(button, &QAbstractButton::clicked, this,
                [this, tab] { ShowTab(static_cast<Tab>(tab)); });
        tabButtons_[tab] = button;
    }
    // The VLAN page is still built for models LacksVlanTab names; only its button is disabled, so
    // it can't be reached by clicking.
    tabButtons_[kVlanTab]->setEnabled(!core::LacksVlanTab(record.ap_type));

    auto* separator = MakeChild<CTPicture>(this);
    separator->SetPicture(ToQString(services_.skin.gray_line));
    separator->SetStretch(true);
    // Two pixels below the buttons, with the same left margin on both sides: 480 - 44 = 436 wide.
    separator->setGeometry(kTabButtonLeft, kTabButtonTop + kTabButtonHeight + 2,
                           kWidth - 2 * kTabButtonLeft, 1);

    // Each tab builds itself from its own copy of the record.
    wireless_ = MakeChild<CWirelessSetDlg>(theme, record, this);
    ip_ = MakeChild<CIPSetDlg>(theme, record, this);
    vlan_ = MakeChild<CVlanDlg>(theme, record, this);
    reboot_ = MakeChild<CTimeRebootDlg>(theme, record, this);
    // Pages run from kTabTop to 8 px above the save button, using the frame's actual button
    // position.
    const int pageHeight = frame.save->y() - kTabTop - 8;
    for (QWidget* page : {static_cast<QWidget*>(wireless_), static_cast<QWidget*>(ip_),
                          static_cast<QWidget*>(vlan_), static_cast<QWidget*>(reboot_)})
        page->setGeometry(0, kTabTop, kWidth, pageHeight);
    // Besides picking the wireless tab, this hides the other three pages and sets every button's
    // picture.
    ShowTab(kWirelessTab);

    connect(save_, &QAbstractButton::clicked, this, &CManagementConfigDlg::OnSave);
}

QWidget* CManagementConfigDlg::Page(Tab tab) const {
    switch (tab) {
        case kWirelessTab:
            return wireless_;
        case kIpTab:
            return ip_;
        case kVlanTab:
            return vlan_;
        case kRebootTab:
            return reboot_;
    }
    // Reached only for a value outside the enum; it keeps Page from returning null for a cast
    // index.
    return wireless_;
}

void CManagementConfigDlg::ShowTab(Tab tab) {
    current_ = tab;
    for (std::size_t other = 0; other < tabButtons_.size(); ++other) {
        const bool selected = other == static_cast<std::size_t>(tab);
        Page(static_cast<Tab>(other))->setVisible(selected);
        tabButtons_[other]->SetPicture(
            ToQString(selected ? services_.skin.wireless_basic : services_.skin.wireless_config));
    }
}

void CManagementConfigDlg::OnSave() {
    // A missing stored list becomes an empty one, which the IP tab's Collect then receives.
    const std::vector<std::string> storedIps =
        services_.store.GetAllIp().value_or(std::vector<std::string>{});
    // storedIps is captured by reference, so these collectors are only valid while OnSave runs.
    const core::SaveCollectors collectors{
        [this] { return wireless_->Collect(); },
        [this, &storedIps] { return ip_->Collect(storedIps); },
        [this] { return vlan_->Collect(); },
        [this] { return reboot_->Collect(); },
    };
    auto job = core::CollectAndPlanConfigure(target_, collectors);
    // On failure nothing is handed on and the dialog stays open with what was typed.
    if (!job) {
        ShowRuleFailureOnItsTab(job.failure());
        return;
    }
    wireless_->ShowSavedIntervals();
    // The wait is copied out before the job is moved away, since job.output() can't be relied on
    // afterwards.
    const std::optional<core::WaitPopupSettings> wait = job.output().wait;
    // With no startSave_ the job is dropped, yet the dialog still waits and accepts.
    if (startSave_)
        startSave_(std::move(job.output()));
    if (wait) {
        // exec blocks until the wait popup closes; only then does the dialog accept.
        CWaitDlg waiting(services_, *wait, this);
        waiting.exec();
    }
    accept();
}

QWidget* CManagementConfigDlg::FieldWidget(Tab tab, core::InputField field) const {
    switch (tab) {
        case kWirelessTab:
            return wireless_->FieldWidget(field);
        case kIpTab:
            return ip_->FieldWidget(field);
        case kVlanTab:
            return vlan_->FieldWidget(field);
        case kRebootTab:
            return reboot_->FieldWidget(field);
    }
    // Null means the field does not belong to this tab.
    return nullptr;
}

void CManagementConfigDlg::ShowRuleFailureOnItsTab(const core::RuleFailure& failure) {
    // The tab holding the failed field comes to the front, so the field the focus goes to is
    // one the operator sees.
    for (const Tab tab : {kWirelessTab, kIpTab, kVlanTab, kRebootTab}) {
        // The first tab that owns failure.field wins; if none owns it, the current tab stays.
        if (FieldWidget(tab, failure.field) != nullptr) {
            ShowTab(tab);
            break;
        }
    }
    ShowRuleFailure(this, failure);
    // failure.focus is looked up on the current tab only, so a focus field on another tab gets no
    // focus.
    if (QWidget* focus = FieldWidget(current_, failure.focus))
        focus->setFocus();
}

}  // namespace brelvo::gui
