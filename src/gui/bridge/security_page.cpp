/*
 * The wizard's security page: a centred two-column form with SSID, channel, bandwidth, secure
 * mode, cipher radios, key, a hidden interval and the WEP sub-page across both columns. Fill
 * stores the rules' context for the device and access point, presets every control from the rules'
 * view, and shows the rows the view asks for. Choosing a mode asks the rules again which rows to
 * show. Choosing a bandwidth refills the channels from the stored context. CheckAndCollect gathers
 * the controls into one input, lets the rules check it, and on failure shows the message and
 * focuses the field the rules name.
 */
#include "gui/bridge/security_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/rules/wireless/wireless_security.h"
#include "gui/bridge/bridge_form.h"
#include "gui/bridge/wep_page.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/message_boxes.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

constexpr int kMaxSsidLength = 32;
constexpr int kMaxKeyLength = 64;
// The interval edit accepts at most five characters.
constexpr int kMaxIntervalLength = 5;

}  // namespace

CBridgeSecureDlg::CBridgeSecureDlg(PageServices& services, QWidget* parent)
    : CTDialog(parent, Kind::Page), services_(services) {
    const core::Theme& theme = services_.theme;
    SetFillColor(ToQColor(theme.settings.child_bk_color));
    SetFillBackground(true);

    auto* outer = MakeChild<QVBoxLayout>(this);
    outer->setContentsMargins(30, 24, 30, 10);
    QGridLayout* form = MakeFormGrid();
    AddCentred(*outer, form);
    outer->addStretch(1);

    ssid_ = MakeFormEdit(this, theme, kMaxSsidLength);
    AddFormRow(*form, MakeFormLabel(this, theme, Tr("BridgeSSID")), ssid_);
    channel_ = MakeFormCombo(this, theme);
    AddFormRow(*form, MakeFormLabel(this, theme, Tr("Channel")), channel_);
    bandwidth_ = MakeFormCombo(this, theme);
    bandwidthLabel_ = MakeFormLabel(this, theme, Tr("BandWidth"));
    AddFormRow(*form, bandwidthLabel_, bandwidth_);
    mode_ = MakeFormCombo(this, theme);
    AddFormRow(*form, MakeFormLabel(this, theme, Tr("SecureMode")), mode_);

    ciphers_ = MakeChild<QWidget>(this);
    // The radio row is as wide as the field column, so it lines up with the edits and list boxes.
    ciphers_->setFixedWidth(kFormFieldWidth);
    auto* cipherLine = MakeChild<QHBoxLayout>(ciphers_);
    cipherLine->setContentsMargins(0, 0, 0, 0);
    cipherGroup_ = MakeChild<QButtonGroup>(this);
    const QFont optionFont = FormFont(theme);
    for (const auto& [text, cipher] :
         {std::pair{"AES", core::kCipherAes}, std::pair{"TKIP", core::kCipherTkip},
          std::pair{"TKIP&AES", core::kCipherTkipAes}}) {
        // A single "&" would mark a shortcut letter.
        auto* button = MakeChild<QRadioButton>(Tr(text).replace('&', "&&"), ciphers_);
        button->setFont(optionFont);
        // Each button's id is its cipher value, so checkedId returns the cipher itself and
        // CipherButton can find a button by cipher.
        cipherGroup_->addButton(button, cipher);
        cipherLine->addWidget(button);
    }
    cipherLine->addStretch(1);
    cipherLabel_ = MakeFormLabel(this, theme, Tr("Encryption_Type"));
    AddFormRow(*form, cipherLabel_, ciphers_);

    key_ = MakeFormEdit(this, theme, kMaxKeyLength);
    keyLabel_ = MakeFormLabel(this, theme, Tr("WirelessKey"));
    AddFormRow(*form, keyLabel_, key_);
    interval_ = MakeFormEdit(this, theme, kMaxIntervalLength);
    // Fill later replaces this with the interval from the rules' view.
    interval_->setText(QStringLiteral("0"));
    CTStatic* intervalLabel = MakeFormLabel(this, theme, Tr("Key_time"));
    AddFormRow(*form, intervalLabel, interval_);
    // The interval is always 0 and never shown.
    intervalLabel->hide();
    interval_->hide();

    wep_ = MakeChild<CBridgeWepDlg>(theme, this);
    // As wide as the rows above, so that its labels and fields line up with theirs.
    wep_->setFixedWidth(kFormWidth);
    AddFormSpan(*form, wep_);

    // These listeners do not fire during Fill because FillCombo blocks the box's signals. That is
    // why Fill calls ShowBandwidth and ShowFields itself.
    connect(mode_, &QComboBox::currentIndexChanged, this, &CBridgeSecureDlg::OnModeChosen);
    connect(bandwidth_, &QComboBox::currentIndexChanged, this,
            &CBridgeSecureDlg::OnBandwidthChosen);
    // Until Fill runs, the bandwidth row is hidden and the rows match no chosen mode with AES.
    ShowBandwidth(false);
    ShowFields(core::OnBridgeModeChanged(std::nullopt, core::kCipherAes));
}

QRadioButton& CBridgeSecureDlg::CipherButton(int cipher) const {
    return *static_cast<QRadioButton*>(cipherGroup_->button(cipher));
}

void CBridgeSecureDlg::Fill(const core::ap_info_stu& device,
                            const core::config_otherwl_basic& accessPoint) {
    // Kept for later bandwidth changes and for the final check.
    context_ = core::MakeBridgeSecurityContext(device, accessPoint);
    const core::BridgeSecurityView view = core::FillBridgeSecurity(device, accessPoint);
    ssid_->setText(QString::fromStdU16String(view.ssid));
    FillCombo(*channel_, view.channels);
    FillCombo(*bandwidth_, view.bandwidths);
    ShowBandwidth(view.bandwidth_shown);
    FillCombo(*mode_, view.modes);
    interval_->setText(QString::fromStdU16String(view.interval));
    // The key is never preset; it is cleared on every Fill.
    key_->clear();
    wep_->Fill(view.wep);
    ShowFields(view.fields);
}

void CBridgeSecureDlg::OnModeChosen() {
    ShowFields(core::OnBridgeModeChanged(ChosenData(*mode_), ChosenCipher()));
}

void CBridgeSecureDlg::OnBandwidthChosen() {
    const auto bandwidth = ChosenData(*bandwidth_);
    // With no bandwidth chosen, the channel list is left as it is.
    if (bandwidth)
        FillCombo(*channel_, core::OnBridgeBandwidthChanged(context_, *bandwidth));
}

void CBridgeSecureDlg::ShowBandwidth(bool shown) {
    bandwidthLabel_->setVisible(shown);
    bandwidth_->setVisible(shown);
    // Disabled as well as hidden, so the box cannot change the channels while it is out of view.
    bandwidth_->setEnabled(shown);
}

void CBridgeSecureDlg::ShowFields(const core::SecurityFieldsView& fields) {
    for (QWidget* widget : {static_cast<QWidget*>(cipherLabel_), ciphers_,
                            static_cast<QWidget*>(keyLabel_), static_cast<QWidget*>(key_)})
        widget->setVisible(fields.psk_fields_shown);
    key_->setEnabled(fields.psk_fields_shown);
    CipherButton(core::kCipherAes).setEnabled(fields.aes_enabled);
    CipherButton(core::kCipherTkip).setEnabled(fields.tkip_enabled);
    CipherButton(core::kCipherTkipAes).setEnabled(fields.tkip_aes_enabled);
    // The group is exclusive, so checking the cipher the rules chose unchecks the other two.
    CipherButton(fields.cipher).setChecked(true);
    wep_->setVisible(fields.wep_page_shown);
}

int CBridgeSecureDlg::ChosenCipher() const {
    const int chosen = cipherGroup_->checkedId();
    // With no button checked, checkedId is −1, which is read as AES.
    return chosen < 0 ? core::kCipherAes : chosen;
}

std::optional<core::wireless_block> CBridgeSecureDlg::CheckAndCollect() {
    core::BridgeSecurityInput input;
    input.ssid = ssid_->text().toStdU16String();
    input.channel = ChosenData(*channel_);
    input.mode = ChosenData(*mode_);
    input.cipher = ChosenCipher();
    input.key = key_->text().toStdU16String();
    input.interval = interval_->text().toStdU16String();
    input.wep = wep_->Input();
    // The result holds either the wireless block or the first failure, with the field to focus.
    const auto collected = core::CollectBridgeSecurity(context_, input);
    if (!collected) {
        ShowRuleFailure(this, collected.failure());
        Focus(collected.failure().focus);
        return std::nullopt;
    }
    return collected.output();
}

void CBridgeSecureDlg::Focus(core::InputField field) {
    switch (field) {
        case core::InputField::kSsid:
            ssid_->setFocus();
            ssid_->selectAll();
            return;
        case core::InputField::kPskKey:
            key_->setFocus();
            key_->selectAll();
            return;
        // Every other field belongs to the WEP sub-page, which focuses it itself.
        default:
            wep_->Focus(field);
            return;
    }
}

}  // namespace brelvo::gui
