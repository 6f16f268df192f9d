/*
 * Builds the wireless tab from a device record. core::OpenWirelessTab turns the record into a view
 * that gives every control its first content. Each operator choice in a list, or a click on the
 * DFS box, passes the record and the tab's current Input() to a core rule, and TakeUpdate applies
 * the WirelessTabUpdate it returns. The security area stacks three panels in one rectangle: the
 * WPA-PSK fields and the WEP and WPA pages, and ShowSecurityFields sets which are visible. Collect
 * hands Input() to core::CollectWirelessSettings, and FieldWidget maps a rule's field to the
 * control that holds it.
 */
#include "gui/config/wireless_tab.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include "gui/config/config_form.h"
#include "gui/config/wep_page.h"
#include "gui/config/wpa_page.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/qt_child.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

// Widths of the power box, of each key interval box and of each cipher radio button; the power
// range label starts 8 pixels past the power box's right edge.
constexpr int kPowerWidth = 60;
constexpr int kIntervalWidth = 90;
constexpr int kCipherWidth = 70;
// The security area: the mode list's row, then the fields of the chosen mode below it.
constexpr int kSecurityModeRow = 7;
constexpr int kSecurityAreaRow = 8;
// Height of the security area, taken as the offset FormGrid::Top gives for this row count.
constexpr int kSecurityAreaRows = 6;

QString FromUtf16(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

}  // namespace

// record_ is a by-value member, so the view, both sub-pages and every later rule call read this
// tab's own copy of the record.
CWirelessSetDlg::CWirelessSetDlg(const core::Theme& theme, const core::ap_info_stu& record,
                                 QWidget* parent)
    : QWidget(parent), record_(record) {
    const core::WirelessTabView view = core::OpenWirelessTab(record_);

    MakeFormLabel(this, theme, Tr("Wireless_ssid"), FormGrid::Label(0));
    ssid_ = MakeFormEdit(this, theme, FormGrid::Input(0), 32);
    hideSsid_ = MakeFormCheckBox(this, theme, Tr("Wireless_ssid_hide"), FormGrid::Extra(0));
    MakeFormLabel(this, theme, Tr("NetMode"), FormGrid::Label(1));
    networkMode_ = MakeFormList(this, theme, FormGrid::Input(1));
    MakeFormLabel(this, theme, Tr("BandWidth"), FormGrid::Label(2));
    bandwidth_ = MakeFormList(this, theme, FormGrid::Input(2));
    MakeFormLabel(this, theme, Tr("Wireless_power"), FormGrid::Label(3));
    power_ = MakeFormEdit(this, theme, FormGrid::Input(3, kPowerWidth), 3);
    power_->SetInputMode(EditMode::DigitsOnly);
    // The range text comes from the view once; no handler changes it afterwards.
    powerRange_ = MakeFormLabel(
        this, theme, QString::fromStdString(view.tx_power_range),
        {FormGrid::kInputLeft + kPowerWidth + 8, FormGrid::Top(3), 100, FormGrid::kRowHeight});
    MakeFormLabel(this, theme, Tr("Wireless_country"), FormGrid::Label(4));
    country_ = MakeFormList(this, theme, FormGrid::Input(4));
    MakeFormLabel(this, theme, Tr("Wireless_channel"), FormGrid::Label(5));
    channel_ = MakeFormList(this, theme, FormGrid::Input(5));
    // The DFS box sits on the channel row, in the extra column beside the channel list.
    dfs_ = MakeFormCheckBox(this, theme, Tr("DFS"), FormGrid::Extra(5));
    MakeFormLabel(this, theme, Tr("ExpandChannel"), FormGrid::Label(6));
    extension_ = MakeFormList(this, theme, FormGrid::Input(6));
    MakeFormLabel(this, theme, Tr("Wireless_secureMode"), FormGrid::Label(kSecurityModeRow));
    securityMode_ = MakeFormList(this, theme, FormGrid::Input(kSecurityModeRow));

    // The security area: the WPA-PSK fields, or one of the two sub-pages, in the same place.
    const QRect area(0, FormGrid::Top(kSecurityAreaRow), FormGrid::kTabWidth,
                     FormGrid::Top(kSecurityAreaRows));
    // A bare container, so the PSK controls placed inside it, at coordinates relative to its top,
    // move, hide and disable together.
    pskFields_ = MakeChild<QWidget>(this);
    MakeFormLabel(pskFields_, theme, Tr("Wireless_AutoType"), FormGrid::Label(0));
    aes_ = MakeFormRadio(pskFields_, theme, "AES",
                         {FormGrid::kInputLeft, 0, kCipherWidth, FormGrid::kRowHeight});
    tkip_ =
        MakeFormRadio(pskFields_, theme, "TKIP",
                      {FormGrid::kInputLeft + kCipherWidth, 0, kCipherWidth, FormGrid::kRowHeight});
    // The doubled ampersand shows as one '&', because Qt reads a single one as a mnemonic marker.
    // Offsets: AES at kInputLeft, TKIP at kInputLeft + 70, this button at kInputLeft + 140 and 40
    // pixels wider.
    tkipAes_ = MakeFormRadio(
        pskFields_, theme, "TKIP&&AES",
        {FormGrid::kInputLeft + 2 * kCipherWidth, 0, kCipherWidth + 40, FormGrid::kRowHeight});
    // A QButtonGroup is exclusive by default, so checking one cipher unchecks the other two.
    auto* ciphers = MakeChild<QButtonGroup>(pskFields_);
    for (QRadioButton* button : {aes_, tkip_, tkipAes_})
        ciphers->addButton(button);
    MakeFormLabel(pskFields_, theme, Tr("Wireless_Key"), FormGrid::Label(1));
    pskKey_ = MakeFormEdit(pskFields_, theme, FormGrid::Input(1, FormGrid::kInputWidth + 60), 64);
    MakeFormLabel(pskFields_, theme, Tr("Wireless_Key_time"), FormGrid::Label(2));
    pskInterval_ = MakeFormEdit(pskFields_, theme, FormGrid::Input(2, kIntervalWidth), 5);
    pskInterval_->SetInputMode(EditMode::DigitsOnly);
    // The WEP and WPA pages are children of the tab, not of pskFields_, so hiding the PSK panel
    // does not hide them from the shared rectangle.
    wep_ = MakeChild<CWepDlg>(theme, record_, this);
    wpa_ = MakeChild<CWpaDlg>(theme, record_, this);
    // All three panels get the same rectangle; ShowSecurityFields decides which of them is seen.
    pskFields_->setGeometry(area);
    wep_->setGeometry(area);
    wpa_->setGeometry(area);

    // Filling, in the order the lists depend on each other.
    ssid_->setText(FromUtf16(view.ssid));
    hideSsid_->setChecked(view.hide_ssid);
    // DFS visibility and check state come from the view here; its enabled state is set last, after
    // the locks.
    dfs_->setVisible(view.dfs_shown);
    dfs_->setChecked(view.dfs_checked);
    FillList(*country_, view.countries);
    FillList(*networkMode_, view.network_modes);
    FillList(*securityMode_, view.security_modes, true);
    pskKey_->setText(FromUtf16(view.psk.key));
    pskInterval_->setText(FromUtf16(view.psk.interval));
    power_->setText(FromUtf16(view.tx_power));
    FillList(*bandwidth_, view.bandwidths);
    FillList(*channel_, view.channels);
    FillList(*extension_, view.extension_channels.list);
    extension_->setEnabled(view.extension_channels.enabled);
    // ShowSecurityFields calls SetCipher again with security_fields.cipher, so that value is the
    // one that stays when the two differ.
    SetCipher(view.psk.cipher);
    ShowSecurityFields(view.security_fields);

    // A station or repeater takes its radio settings from its access point; in WISP mode the
    // country and the channels are the uplink's.
    if (!view.inputs_enabled) {
        // Disabling pskFields_, wep_ and wpa_ also disables every control inside them, because a
        // Qt widget is disabled with its parent.
        for (QWidget* input : std::initializer_list<QWidget*>{
                 ssid_, hideSsid_, networkMode_, bandwidth_, power_, country_, channel_, extension_,
                 securityMode_, pskFields_, wep_, wpa_})
            input->setEnabled(false);
    }
    // Checked after the general lock, so it can only disable more. With both flags true, these
    // three lists keep the state that filling gave them.
    if (!view.country_and_channels_enabled) {
        country_->setEnabled(false);
        channel_->setEnabled(false);
        extension_->setEnabled(false);
    }
    // DFS is left out of both locks, so its enabled state is always view.dfs_enabled.
    dfs_->setEnabled(view.dfs_enabled);

    // activated and clicked fire only for the operator's own action, not for changes made from
    // code, so refilling a list in TakeUpdate does not set off another handler.
    connect(country_, &QComboBox::activated, this, &CWirelessSetDlg::OnCountryChanged);
    connect(channel_, &QComboBox::activated, this, &CWirelessSetDlg::OnChannelChanged);
    connect(networkMode_, &QComboBox::activated, this, &CWirelessSetDlg::OnNetworkModeChanged);
    connect(bandwidth_, &QComboBox::activated, this, &CWirelessSetDlg::OnBandwidthChanged);
    connect(dfs_, &QCheckBox::clicked, this, &CWirelessSetDlg::OnDfsClicked);
    connect(securityMode_, &QComboBox::activated, this, &CWirelessSetDlg::OnSecurityModeChanged);
}

void CWirelessSetDlg::SetCipher(int cipher) {
    aes_->setChecked(cipher == core::kCipherAes);
    tkip_->setChecked(cipher == core::kCipherTkip);
    tkipAes_->setChecked(cipher == core::kCipherTkipAes);
}

// Only AES and TKIP are tested: any other state, including no button checked, reads as TKIP&AES.
int CWirelessSetDlg::Cipher() const {
    if (aes_->isChecked())
        return core::kCipherAes;
    if (tkip_->isChecked())
        return core::kCipherTkip;
    return core::kCipherTkipAes;
}

// The key and interval boxes follow psk_fields_shown, so PSK fields that are hidden are also
// disabled.
void CWirelessSetDlg::ShowSecurityFields(const core::SecurityFieldsView& fields) {
    pskFields_->setVisible(fields.psk_fields_shown);
    aes_->setEnabled(fields.aes_enabled);
    tkip_->setEnabled(fields.tkip_enabled);
    tkipAes_->setEnabled(fields.tkip_aes_enabled);
    pskKey_->setEnabled(fields.psk_fields_shown);
    pskInterval_->setEnabled(fields.psk_fields_shown);
    SetCipher(fields.cipher);
    wep_->setVisible(fields.wep_page_shown);
    wpa_->setVisible(fields.wpa_page_shown);
}

// Each part of the update is optional, and an absent part leaves its list as it is. Example: an
// update that carries channels and extension_channels but no bandwidths refills only the channel
// and extension lists.
void CWirelessSetDlg::TakeUpdate(const core::WirelessTabUpdate& update) {
    if (update.bandwidths)
        FillList(*bandwidth_, *update.bandwidths);
    if (update.channels)
        FillList(*channel_, *update.channels);
    if (update.extension_channels) {
        FillList(*extension_, update.extension_channels->list);
        // ANDed with the channel list's state, so a tab whose channels were locked at construction
        // keeps the extension list disabled whatever the rule returns.
        extension_->setEnabled(update.extension_channels->enabled && channel_->isEnabled());
    }
    if (update.security_fields)
        ShowSecurityFields(*update.security_fields);
}

void CWirelessSetDlg::OnCountryChanged() {
    TakeUpdate(core::OnCountryChanged(record_, Input()));
}

void CWirelessSetDlg::OnChannelChanged() {
    // Besides the inputs, this passes the number of entries the channel list holds now.
    TakeUpdate(
        core::OnChannelChanged(record_, Input(), static_cast<std::size_t>(channel_->count())));
}

void CWirelessSetDlg::OnNetworkModeChanged() {
    TakeUpdate(core::OnNetworkModeChanged(record_, Input()));
}

void CWirelessSetDlg::OnBandwidthChanged() {
    TakeUpdate(core::OnBandwidthChanged(record_, Input()));
}

void CWirelessSetDlg::OnDfsClicked() {
    TakeUpdate(core::OnDfsChanged(record_, Input()));
}

void CWirelessSetDlg::OnSecurityModeChanged() {
    // Unlike the other handlers, the security rule gets only the inputs, not the record.
    TakeUpdate(core::OnSecurityModeChanged(Input()));
}

// A fresh snapshot of every control on each call. The WEP and WPA pages add their own inputs, read
// whether or not those pages are visible.
core::WirelessTabInput CWirelessSetDlg::Input() const {
    core::WirelessTabInput input;
    input.ssid = ssid_->text().toStdU16String();
    input.hide_ssid = hideSsid_->isChecked();
    input.dfs = dfs_->isChecked();
    input.network_mode = SelectedData(*networkMode_);
    input.bandwidth = SelectedData(*bandwidth_);
    input.country_row = SelectedData(*country_);
    input.channel = SelectedData(*channel_);
    input.extension_channel = SelectedData(*extension_);
    input.tx_power = power_->text().toStdU16String();
    input.security.mode = SelectedData(*securityMode_);
    input.security.psk.cipher = Cipher();
    input.security.psk.key = pskKey_->text().toStdU16String();
    input.security.psk.interval = pskInterval_->text().toStdU16String();
    input.security.wep = wep_->Input();
    input.security.wpa = wpa_->Input();
    return input;
}

// Checking and converting the snapshot is left to core::CollectWirelessSettings; no control is
// changed here.
core::Collected<core::WirelessTabOutput> CWirelessSetDlg::Collect() const {
    return core::CollectWirelessSettings(record_, Input());
}

// Passes the PSK interval through core::SavedIntervalText, then has the WPA page do the same with
// its own interval.
void CWirelessSetDlg::ShowSavedIntervals() {
    pskInterval_->setText(
        FromUtf16(core::SavedIntervalText(pskInterval_->text().toStdU16String())));
    wpa_->ShowSavedInterval();
}

// The tab's own four fields come first. Any other field is asked of the WEP page and then of the
// WPA page, which returns nullptr for a field it does not hold.
QWidget* CWirelessSetDlg::FieldWidget(core::InputField field) const {
    switch (field) {
        case core::InputField::kSsid:
            return ssid_;
        case core::InputField::kTxPower:
            return power_;
        case core::InputField::kPskKey:
            return pskKey_;
        case core::InputField::kKeyInterval:
            return pskInterval_;
        default:
            break;
    }
    if (QWidget* widget = wep_->FieldWidget(field))
        return widget;
    return wpa_->FieldWidget(field);
}

}  // namespace brelvo::gui
