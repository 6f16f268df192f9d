/*
 * Builds the IP tab's six inputs on the form grid, fills them from the device record, and reads
 * them back for checking. The constructor lays out the five address rows in its initializer list
 * and the name row in its body, then fills all six from core::FillIpTab. Fields gathers their
 * current text as UTF-16. Collect passes that text, the stored addresses and the record copied at
 * construction to core::CollectIpSettings. FieldWidget maps a failed rule's field to the widget
 * that should show it.
 */
#include "gui/config/ip_tab.h"

#include "gui/config/config_form.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ip_address_edit.h"
#include "gui/controls/qt_child.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

QString FromUtf16(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Puts the label in the grid's label column and the address edit in the input column of the same
// row. Rows 0 to 4 go to the five addresses, which leaves row 5 for the name.
CIpAddressEdit* AddressRow(QWidget* tab, const core::Theme& theme, const char* label, int row) {
    MakeFormLabel(tab, theme, Tr(label), FormGrid::Label(row));
    auto* edit = MakeChild<CIpAddressEdit>(tab);
    edit->setGeometry(FormGrid::Input(row));
    return edit;
}

}  // namespace

CIPSetDlg::CIPSetDlg(const core::Theme& theme, const core::ap_info_stu& record, QWidget* parent)
    : QWidget(parent),
      record_(record),
      address_(AddressRow(this, theme, "IP_Address", 0)),
      mask_(AddressRow(this, theme, "Sub_Network", 1)),
      gateway_(AddressRow(this, theme, "Gate_Way", 2)),
      primaryDns_(AddressRow(this, theme, "Major_Dns", 3)),
      secondaryDns_(AddressRow(this, theme, "Dns", 4)),
      name_(nullptr) {
    MakeFormLabel(this, theme, Tr("Wireless_location"), FormGrid::Label(5));
    // The name row is row 5, below the five address rows that the initializer list created.
    name_ = MakeFormEdit(this, theme, FormGrid::Input(5), core::kNameFieldMaxLength);

    // The fill reads record_, the same copy that Collect later checks against, so what the tab
    // shows and what it is checked against start from one record.
    const core::IpTabFields fields = core::FillIpTab(record_);
    address_->SetText(FromUtf16(fields.address));
    mask_->SetText(FromUtf16(fields.mask));
    gateway_->SetText(FromUtf16(fields.gateway));
    primaryDns_->SetText(FromUtf16(fields.primary_dns));
    secondaryDns_->SetText(FromUtf16(fields.secondary_dns));
    name_->setText(FromUtf16(fields.name));
}

core::IpTabFields CIPSetDlg::Fields() const {
    core::IpTabFields fields;
    fields.address = address_->Text().toStdU16String();
    fields.mask = mask_->Text().toStdU16String();
    fields.gateway = gateway_->Text().toStdU16String();
    fields.primary_dns = primaryDns_->Text().toStdU16String();
    fields.secondary_dns = secondaryDns_->Text().toStdU16String();
    fields.name = name_->text().toStdU16String();
    return fields;
}

core::Collected<core::IpTabOutput> CIPSetDlg::Collect(
    std::span<const std::string> stored_ips) const {
    return core::CollectIpSettings(record_, Fields(), stored_ips);
}

// An address edit answers with its first part, Part(0), so the cursor lands at the start of the
// address. Fields that belong to other tabs get nullptr.
QWidget* CIPSetDlg::FieldWidget(core::InputField field) const {
    switch (field) {
        case core::InputField::kAddress:
            return &address_->Part(0);
        case core::InputField::kMask:
            return &mask_->Part(0);
        case core::InputField::kGateway:
            return &gateway_->Part(0);
        case core::InputField::kPrimaryDns:
            return &primaryDns_->Part(0);
        case core::InputField::kSecondaryDns:
            return &secondaryDns_->Part(0);
        case core::InputField::kName:
            return name_;
        default:
            return nullptr;
    }
}

}  // namespace brelvo::gui
