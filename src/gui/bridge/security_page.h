// The second page of the bridge wizard: the SSID, channel and security of the link, preset
// from the access point the operator ticked in the survey, checked when the operator presses
// Next and then written into the wireless part of the bridge request.
#pragma once

#include <optional>

#include <QComboBox>
#include <QWidget>

#include "core/protocol/device_record.h"
#include "core/protocol/request_blocks.h"
#include "core/rules/wireless/bridge_security.h"
#include "gui/controls/ct_dialog.h"
#include "gui/controls/ct_edit.h"
#include "gui/pagebase/page_contract.h"

class QButtonGroup;
class QComboBox;
class QRadioButton;
class QWidget;

namespace brelvo::gui {

class CBridgeWepDlg;
class CTStatic;

class CBridgeSecureDlg : public CTDialog {
    Q_OBJECT

public:
    CBridgeSecureDlg(PageServices& services, QWidget* parent);

    // Presets every control from the device and the chosen access point.
    void Fill(const core::ap_info_stu& device, const core::config_otherwl_basic& accessPoint);
    // The wireless part of the bridge request; nothing, after showing the first failed rule's
    // message and focusing its field, when a rule refuses the fields.
    std::optional<core::wireless_block> CheckAndCollect();

    CTEdit& SsidEdit() const { return *ssid_; }
    QComboBox& ChannelBox() const { return *channel_; }
    QComboBox& BandwidthBox() const { return *bandwidth_; }
    QComboBox& ModeBox() const { return *mode_; }
    QRadioButton& CipherButton(int cipher) const;
    CTEdit& KeyEdit() const { return *key_; }
    CTEdit& IntervalEdit() const { return *interval_; }
    CBridgeWepDlg& WepPage() const { return *wep_; }
    // Whether the form shows the row of this field (a hidden row keeps no room).
    bool BandwidthShown() const { return !bandwidth_->isHidden(); }
    bool CipherShown() const { return !ciphers_->isHidden(); }
    bool KeyShown() const { return !key_->isHidden(); }

private:
    void OnModeChosen();
    void OnBandwidthChosen();
    void ShowFields(const core::SecurityFieldsView& fields);
    void ShowBandwidth(bool shown);
    int ChosenCipher() const;
    void Focus(core::InputField field);

    PageServices& services_;
    core::BridgeSecurityContext context_;

    CTEdit* ssid_ = nullptr;
    QComboBox* channel_ = nullptr;
    QComboBox* bandwidth_ = nullptr;
    QComboBox* mode_ = nullptr;
    QWidget* ciphers_ = nullptr;
    QButtonGroup* cipherGroup_ = nullptr;
    CTEdit* key_ = nullptr;
    CTEdit* interval_ = nullptr;
    CBridgeWepDlg* wep_ = nullptr;
    // The labels of the rows that come and go.
    CTStatic* bandwidthLabel_ = nullptr;
    CTStatic* cipherLabel_ = nullptr;
    CTStatic* keyLabel_ = nullptr;
};

}  // namespace brelvo::gui
