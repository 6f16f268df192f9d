// The wireless tab of the configuration dialog: SSID, DFS, network mode, bandwidth, power,
// country, channel and extension channel, and the security section with its WEP and WPA
// sub-pages. Its lists come from the rules and follow the operator's choices as the rules say.
#pragma once

#include <QWidget>

#include "core/protocol/device_record.h"
#include "core/rules/save_plan.h"
#include "core/rules/validation.h"
#include "core/rules/wireless/wireless_tab.h"
#include "core/support/theme.h"

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace brelvo::gui {

class CTEdit;
class CTStatic;
class CWepDlg;
class CWpaDlg;

class CWirelessSetDlg : public QWidget {
    Q_OBJECT

public:
    CWirelessSetDlg(const core::Theme& theme, const core::ap_info_stu& record, QWidget* parent);

    core::WirelessTabInput Input() const;
    core::Collected<core::WirelessTabOutput> Collect() const;
    QWidget* FieldWidget(core::InputField field) const;
    // After a save: an empty key update interval shows "0".
    void ShowSavedIntervals();

    CTEdit& SsidEdit() const { return *ssid_; }
    QCheckBox& HideSsidBox() const { return *hideSsid_; }
    QCheckBox& DfsBox() const { return *dfs_; }
    QComboBox& NetworkModeList() const { return *networkMode_; }
    QComboBox& BandwidthList() const { return *bandwidth_; }
    CTEdit& PowerEdit() const { return *power_; }
    CTStatic& PowerRange() const { return *powerRange_; }
    QComboBox& CountryList() const { return *country_; }
    QComboBox& ChannelList() const { return *channel_; }
    QComboBox& ExtensionChannelList() const { return *extension_; }
    QComboBox& SecurityModeList() const { return *securityMode_; }
    QRadioButton& AesButton() const { return *aes_; }
    QRadioButton& TkipButton() const { return *tkip_; }
    QRadioButton& TkipAesButton() const { return *tkipAes_; }
    CTEdit& PskKeyEdit() const { return *pskKey_; }
    CTEdit& PskIntervalEdit() const { return *pskInterval_; }
    CWepDlg& WepPage() const { return *wep_; }
    CWpaDlg& WpaPage() const { return *wpa_; }

public slots:
    // The operator's choices; each rebuilds the lists that follow it.
    void OnCountryChanged();
    void OnChannelChanged();
    void OnNetworkModeChanged();
    void OnBandwidthChanged();
    void OnDfsClicked();
    void OnSecurityModeChanged();

private:
    void TakeUpdate(const core::WirelessTabUpdate& update);
    void ShowSecurityFields(const core::SecurityFieldsView& fields);
    void SetCipher(int cipher);
    int Cipher() const;

    core::ap_info_stu record_;
    CTEdit* ssid_ = nullptr;
    QCheckBox* hideSsid_ = nullptr;
    QCheckBox* dfs_ = nullptr;
    QComboBox* networkMode_ = nullptr;
    QComboBox* bandwidth_ = nullptr;
    CTEdit* power_ = nullptr;
    CTStatic* powerRange_ = nullptr;
    QComboBox* country_ = nullptr;
    QComboBox* channel_ = nullptr;
    QComboBox* extension_ = nullptr;
    QComboBox* securityMode_ = nullptr;
    // The WPA-PSK controls with their labels, shown together.
    QWidget* pskFields_ = nullptr;
    QRadioButton* aes_ = nullptr;
    QRadioButton* tkip_ = nullptr;
    QRadioButton* tkipAes_ = nullptr;
    CTEdit* pskKey_ = nullptr;
    CTEdit* pskInterval_ = nullptr;
    CWepDlg* wep_ = nullptr;
    CWpaDlg* wpa_ = nullptr;
};

}  // namespace brelvo::gui
