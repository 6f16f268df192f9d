/*
 * Builds the WPA enterprise page from core::FillWpaPage's values for the record: a cipher list,
 * plus the RADIUS server address, port, secret and key interval. Input() reads them back as a
 * core::WpaPageInput, ShowSavedInterval rewrites the interval after a save, and FieldWidget points
 * a rule's field at its control.
 */
#include "gui/config/wpa_page.h"

#include <QComboBox>

#include "core/rules/wireless/wireless_tab.h"
#include "gui/config/config_form.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ip_address_edit.h"
#include "gui/controls/qt_child.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {
constexpr int kNumberWidth = 90;
}  // namespace

CWpaDlg::CWpaDlg(const core::Theme& theme, const core::ap_info_stu& record, QWidget* parent)
    : QWidget(parent) {
    const core::WpaPageFill fill = core::FillWpaPage(record);
    MakeFormLabel(this, theme, Tr("Encryption_Type"), FormGrid::Label(0));
    cipher_ = MakeFormList(this, theme, FormGrid::Input(0));
    FillList(*cipher_, fill.ciphers, true);
    MakeFormLabel(this, theme, Tr("Radius_server_ip"), FormGrid::Label(1));
    // The address control is made directly rather than by a form helper, so it needs its own
    // setGeometry.
    server_ = MakeChild<CIpAddressEdit>(this);
    server_->setGeometry(FormGrid::Input(1));
    server_->SetText(QString::fromStdU16String(fill.server));
    MakeFormLabel(this, theme, Tr("Radius_port"), FormGrid::Label(2));
    port_ = MakeFormEdit(this, theme, FormGrid::Input(2, kNumberWidth), 5);
    port_->setText(QString::fromStdU16String(fill.port));
    MakeFormLabel(this, theme, Tr("Radius_Key"), FormGrid::Label(3));
    secret_ = MakeFormEdit(this, theme, FormGrid::Input(3), 64);
    secret_->setText(QString::fromStdU16String(fill.secret));
    MakeFormLabel(this, theme, Tr("Radius_Key_time"), FormGrid::Label(4));
    interval_ = MakeFormEdit(this, theme, FormGrid::Input(4, kNumberWidth), 5);
    interval_->SetInputMode(EditMode::DigitsOnly);
    // Only the interval is limited to digits; the port box takes any text here.
    interval_->setText(QString::fromStdU16String(fill.interval));
}

core::WpaPageInput CWpaDlg::Input() const {
    core::WpaPageInput input;
    input.cipher = SelectedData(*cipher_);
    // Empty while all four address boxes are blank, otherwise the boxes joined by dots.
    input.server = server_->Text().toStdU16String();
    input.port = port_->text().toStdU16String();
    input.secret = secret_->text().toStdU16String();
    input.interval = interval_->text().toStdU16String();
    return input;
}

void CWpaDlg::ShowSavedInterval() {
    interval_->setText(
        QString::fromStdU16String(core::SavedIntervalText(interval_->text().toStdU16String())));
}

QWidget* CWpaDlg::FieldWidget(core::InputField field) const {
    switch (field) {
        case core::InputField::kRadiusAddress:
            // The address has no single edit, so its first number box stands for the whole
            // address.
            return &server_->Part(0);
        case core::InputField::kRadiusPort:
            return port_;
        case core::InputField::kRadiusKey:
            return secret_;
        case core::InputField::kRadiusKeyInterval:
            return interval_;
        default:
            return nullptr;
    }
}

}  // namespace brelvo::gui
