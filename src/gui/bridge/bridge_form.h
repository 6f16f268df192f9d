// What the bridge wizard's pages share: labels, edit boxes and list boxes in the theme's static
// font, list boxes filled from the lists the rules build, and the choice read back as the
// item data the rules take.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>

#include <optional>

#include "core/rules/wireless/list_fill.h"
#include "core/support/theme.h"

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QWidget;

namespace brelvo::gui {

class CTEdit;
class CTStatic;

// Every page of the wizard fills the same place between its title bar and its buttons.
inline constexpr QSize kWizardPageSize{700, 392};

// Widths of the label and field columns of the wizard's forms, the same on every page so that
// a form inside a form lines up with it.
inline constexpr int kFormLabelWidth = 170;
inline constexpr int kFormFieldWidth = 240;
inline constexpr int kFormSpacing = 18;
inline constexpr int kFormWidth = kFormLabelWidth + kFormSpacing + kFormFieldWidth;

// The theme's static-text font, which every field of the wizard's forms shows its text in.
QFont FormFont(const core::Theme& theme);

CTStatic* MakeFormLabel(QWidget* parent, const core::Theme& theme, const QString& text);
CTEdit* MakeFormEdit(QWidget* parent, const core::Theme& theme, int maxLength);
QComboBox* MakeFormCombo(QWidget* parent, const core::Theme& theme);

// A form of label and field rows: the labels right-aligned in the first column, the fields in
// the second, both columns as wide as on every page, so that a form inside a form lines up.
// Hiding a row's label and field takes the row out.
QGridLayout* MakeFormGrid();
void AddFormRow(QGridLayout& form, QWidget* label, QWidget* field);
// A widget across both columns.
void AddFormSpan(QGridLayout& form, QWidget* widget);
// The form in the middle of a row of its own, as the next item of `column`.
void AddCentred(QBoxLayout& column, QGridLayout* form);

// Replaces the items (their texts translated) and selects the one the list selects, without
// telling the box's listeners.
void FillCombo(QComboBox& box, const core::ListFill& list);
// The item data of the chosen item; nothing when none is chosen.
std::optional<int> ChosenData(const QComboBox& box);

}  // namespace brelvo::gui
