/*
 * Builds the WEP form of the bridge wizard's security page in a grid layout: an authentication
 * list, a default-key list, then four rows that each pair a key edit with a format list. Fill
 * loads every list from one BridgeWepFill, Input reads the chosen item data and the typed keys
 * back into one BridgeWepInput, and Focus turns a failed rule's field into the matching key edit.
 * Entry k of keys_, formats_, kKeyLabels and kKeyFields all belong to the same key.
 */
#include "gui/bridge/wep_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>

#include "gui/bridge/bridge_form.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

constexpr int kFormatWidth = 80;
constexpr int kRowSpacing = 8;

// Both tables are indexed like keys_ and formats_, so they need the same order and the same four
// entries as those members.
constexpr std::array<const char*, 4> kKeyLabels{"Key1", "Key2", "Key3", "Key4"};
constexpr std::array<core::InputField, 4> kKeyFields{
    core::InputField::kWepKey1, core::InputField::kWepKey2, core::InputField::kWepKey3,
    core::InputField::kWepKey4};

}  // namespace

CBridgeWepDlg::CBridgeWepDlg(const core::Theme& theme, QWidget* parent)
    : CTDialog(parent, Kind::Page) {
    SetFillColor(ToQColor(theme.settings.child_bk_color));
    SetFillBackground(true);

    QGridLayout* form = MakeFormGrid();
    setLayout(form);
    auth_ = MakeFormCombo(this, theme);
    AddFormRow(*form, MakeFormLabel(this, theme, Tr("Encryption_Type")), auth_);
    defaultKey_ = MakeFormCombo(this, theme);
    AddFormRow(*form, MakeFormLabel(this, theme, Tr("Default_key")), defaultKey_);
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        // Each key row is a widget of its own with a horizontal layout, so the edit and its format
        // list fill one form cell beside the label.
        auto* row = MakeChild<QWidget>(this);
        auto* line = MakeChild<QHBoxLayout>(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(kRowSpacing);
        keys_[k] = MakeFormEdit(row, theme, kMaxKeyLength);
        // The edit takes the field width less the format list and the gap, so the whole row spans
        // kFormFieldWidth; with a field width of 300 the edit would get 300 - 80 - 8 = 212.
        keys_[k]->setFixedWidth(kFormFieldWidth - kFormatWidth - kRowSpacing);
        formats_[k] = MakeFormCombo(row, theme);
        formats_[k]->setFixedWidth(kFormatWidth);
        line->addWidget(keys_[k]);
        line->addWidget(formats_[k]);
        AddFormRow(*form, MakeFormLabel(this, theme, Tr(kKeyLabels[k])), row);
    }
}

void CBridgeWepDlg::Fill(const core::BridgeWepFill& fill) {
    FillCombo(*auth_, fill.auth_types);
    FillCombo(*defaultKey_, fill.default_keys);
    // fill.formats holds one list per key, in the same order as formats_.
    for (std::size_t k = 0; k < keys_.size(); ++k)
        FillCombo(*formats_[k], fill.formats[k]);
}

core::BridgeWepInput CBridgeWepDlg::Input() const {
    core::BridgeWepInput input;
    input.auth_type = ChosenData(*auth_);
    input.default_key = ChosenData(*defaultKey_);
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        input.keys[k] = keys_[k]->text().toStdU16String();
        input.formats[k] = ChosenData(*formats_[k]);
    }
    return input;
}

// Only the four key fields can match, so a field naming the authentication or default-key list
// also returns false.
bool CBridgeWepDlg::Focus(core::InputField field) {
    for (std::size_t k = 0; k < kKeyFields.size(); ++k) {
        if (kKeyFields[k] == field) {
            keys_[k]->setFocus();
            keys_[k]->selectAll();
            return true;
        }
    }
    return false;
}

}  // namespace brelvo::gui
