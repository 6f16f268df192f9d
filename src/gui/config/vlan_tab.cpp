/*
 * Builds the VLAN tab: an enable box and up to six identifier edits, filled from
 * core::OpenVlanTab's view of the record. Rows the view marks absent are still created, but they
 * are hidden and take no grid row. ShowView enables the box and the edits from the view's flags. A
 * click on the box goes through core::OnVlanBoxToggled before ShowView redraws. Input reads every
 * edit, hidden ones included, and Collect checks that input against the record copy.
 */
#include "gui/config/vlan_tab.h"

#include <QCheckBox>

#include "gui/config/config_form.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_static.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

// The width of each identifier edit.
constexpr int kIdentifierWidth = 90;

QString FromUtf16(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

}  // namespace

CVlanDlg::CVlanDlg(const core::Theme& theme, const core::ap_info_stu& record, QWidget* parent)
    : QWidget(parent), record_(record), view_(core::OpenVlanTab(record)) {
    MakeFormLabel(this, theme, Tr("VLAN configuration"), FormGrid::Label(0));
    enable_ = MakeFormCheckBox(this, theme, Tr("Enable"), FormGrid::Input(0));

    // Rows the model lacks are left out, and the rows after them move up.
    int row = 1;
    // Each row's label and edit are made even when hidden, so every pointer is non-null for Input,
    // ShowView and FieldWidget. row advances only for shown rows. For example, with PVID hidden,
    // PVID's hidden widgets sit at grid row 3 and LAN2 also takes row 3 instead of row 4.
    auto identifierRow = [&](const QString& label, bool shown, CTStatic** labelOut = nullptr) {
        CTStatic* text = MakeFormLabel(this, theme, label, FormGrid::Label(row));
        CTEdit* edit = MakeFormEdit(this, theme, FormGrid::Input(row, kIdentifierWidth), 4);
        edit->SetInputMode(EditMode::DigitsOnly);
        text->setVisible(shown);
        edit->setVisible(shown);
        if (labelOut != nullptr)
            *labelOut = text;
        if (shown)
            ++row;
        return edit;
    };
    manage_ = identifierRow(Tr("Manage VLAN"), true);
    wlan_ = identifierRow(Tr("WLAN"), true);
    pvid_ = identifierRow(Tr("PVID"), view_.rows.pvid);
    // The LAN2 label text comes from the view rather than from Tr. Its label is kept so that
    // Lan2Label can return it.
    lan2_ = identifierRow(QString::fromStdString(view_.lan2_label), view_.rows.lan2, &lan2Label_);
    // LAN3 and LAN4 share one flag, so they are shown or hidden together.
    lan3_ = identifierRow(Tr("LAN3"), view_.rows.lan3_lan4);
    lan4_ = identifierRow(Tr("LAN4"), view_.rows.lan3_lan4);

    manage_->setText(FromUtf16(view_.fields.manage));
    wlan_->setText(FromUtf16(view_.fields.wlan));
    pvid_->setText(FromUtf16(view_.fields.pvid));
    lan2_->setText(FromUtf16(view_.fields.lan2));
    lan3_->setText(FromUtf16(view_.fields.lan3));
    lan4_->setText(FromUtf16(view_.fields.lan4));
    // setChecked does not emit clicked, so the fill does not run OnEnableClicked. The starting
    // enabled flags come from OpenVlanTab.
    enable_->setChecked(view_.fields.enabled);
    ShowView();

    connect(enable_, &QCheckBox::clicked, this, &CVlanDlg::OnEnableClicked);
}

void CVlanDlg::ShowView() {
    // The view can disable the box itself. The six edits share one flag, and hidden edits follow
    // it too.
    enable_->setEnabled(view_.check_box_enabled);
    for (CTEdit* edit : {manage_, wlan_, pvid_, lan2_, lan3_, lan4_})
        edit->setEnabled(view_.fields_enabled);
}

void CVlanDlg::OnEnableClicked() {
    core::OnVlanBoxToggled(view_, enable_->isChecked());
    ShowView();
}

core::VlanTabInput CVlanDlg::Input() const {
    core::VlanTabInput input;
    input.enabled = enable_->isChecked();
    input.manage = manage_->text().toStdU16String();
    input.wlan = wlan_->text().toStdU16String();
    input.pvid = pvid_->text().toStdU16String();
    input.lan2 = lan2_->text().toStdU16String();
    input.lan3 = lan3_->text().toStdU16String();
    input.lan4 = lan4_->text().toStdU16String();
    return input;
}

core::Collected<core::VlanTabOutput> CVlanDlg::Collect() const {
    return core::CollectVlanSettings(record_, Input());
}

QWidget* CVlanDlg::FieldWidget(core::InputField field) const {
    switch (field) {
        case core::InputField::kManageVlan:
            return manage_;
        case core::InputField::kWlanVlan:
            return wlan_;
        case core::InputField::kPvid:
            return pvid_;
        // kLanVlan maps to the LAN2 edit.
        case core::InputField::kLanVlan:
            return lan2_;
        case core::InputField::kLan3Vlan:
            return lan3_;
        case core::InputField::kLan4Vlan:
            return lan4_;
        default:
            return nullptr;
    }
}

}  // namespace brelvo::gui
