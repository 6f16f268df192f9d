/*
 * Builds the WEP sub-page from core::FillWepPage: an authentication list and a default-key list,
 * then four rows that each hold a key edit and a format list. It keeps no record copy and no view.
 * Input reads the lists' selected data and the key texts as they stand, and FieldWidget maps key
 * and default-key failures to their widgets.
 */
#include "gui/config/wep_page.h"

#include <QComboBox>

#include "gui/config/config_form.h"
#include "gui/controls/ct_edit.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

// Each format list is placed 6 pixels to the right of its key edit, at kInputLeft + 196.
constexpr int kKeyWidth = 190;
constexpr int kFormatWidth = 74;
constexpr std::array<const char*, 4> kKeyLabels{"Key1", "Key2", "Key3", "Key4"};

}  // namespace

CWepDlg::CWepDlg(const core::Theme& theme, const core::ap_info_stu& record, QWidget* parent)
    : QWidget(parent) {
    const core::WepPageFill fill = core::FillWepPage(record);
    MakeFormLabel(this, theme, Tr("Encryption_Type"), FormGrid::Label(0));
    authType_ = MakeFormList(this, theme, FormGrid::Input(0));
    FillList(*authType_, fill.auth_types, true);
    MakeFormLabel(this, theme, Tr("Default_key"), FormGrid::Label(1));
    defaultKey_ = MakeFormList(this, theme, FormGrid::Input(1));
    FillList(*defaultKey_, fill.default_keys, true);
    // Key k goes on grid row 2 + k, so Key1 is on row 2 and Key4 on row 5. keys_, formats_,
    // kKeyLabels and fill.keys are all indexed by the same k.
    for (std::size_t key = 0; key < keys_.size(); ++key) {
        const int row = 2 + static_cast<int>(key);
        MakeFormLabel(this, theme, Tr(kKeyLabels[key]), FormGrid::Label(row));
        keys_[key] = MakeFormEdit(this, theme, FormGrid::Input(row, kKeyWidth), 26);
        keys_[key]->setText(QString::fromStdU16String(fill.keys[key]));
        formats_[key] = MakeFormList(this, theme,
                                     {FormGrid::kInputLeft + kKeyWidth + 6, FormGrid::Top(row),
                                      kFormatWidth, FormGrid::kRowHeight});
        FillList(*formats_[key], fill.formats[key], true);
    }
}

core::WepPageInput CWepDlg::Input() const {
    core::WepPageInput input;
    input.auth_type = SelectedData(*authType_);
    input.default_key = SelectedData(*defaultKey_);
    for (std::size_t key = 0; key < keys_.size(); ++key) {
        input.keys[key] = keys_[key]->text().toStdU16String();
        input.formats[key] = SelectedData(*formats_[key]);
    }
    return input;
}

// Only the four keys and the default key have a widget here. Authentication type, format and any
// other field get nullptr.
QWidget* CWepDlg::FieldWidget(core::InputField field) const {
    switch (field) {
        case core::InputField::kWepKey1:
            return keys_[0];
        case core::InputField::kWepKey2:
            return keys_[1];
        case core::InputField::kWepKey3:
            return keys_[2];
        case core::InputField::kWepKey4:
            return keys_[3];
        case core::InputField::kWepDefaultKey:
            return defaultKey_;
        default:
            return nullptr;
    }
}

}  // namespace brelvo::gui
