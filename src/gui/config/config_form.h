// What the tabs of the configuration dialog share: rows of a label and an input at fixed
// places, in the theme's static-text font, and lists filled from what the rules decided.
#pragma once

#include <QRect>
#include <QString>

#include <optional>

#include "core/rules/wireless/list_fill.h"
#include "core/support/theme.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QWidget;

namespace brelvo::gui {

class CTEdit;
class CTStatic;

// Where a tab puts its rows: a label column and an input column, one row every kRowStep.
struct FormGrid {
    static constexpr int kTabWidth = 480;
    static constexpr int kLabelLeft = 22;
    static constexpr int kLabelWidth = 158;
    static constexpr int kInputLeft = 186;
    static constexpr int kInputWidth = 172;
    static constexpr int kExtraLeft = 366;  // a check box or a note beside an input
    static constexpr int kExtraWidth = 90;
    static constexpr int kRowHeight = 24;
    static constexpr int kRowStep = 30;

    static int Top(int row) { return row * kRowStep; }
    static QRect Label(int row) { return {kLabelLeft, Top(row), kLabelWidth, kRowHeight}; }
    static QRect Input(int row, int width = kInputWidth) {
        return {kInputLeft, Top(row), width, kRowHeight};
    }
    static QRect Extra(int row) { return {kExtraLeft, Top(row), kExtraWidth, kRowHeight}; }
};

// A label of a row, translated, in the theme's static-text font and colour.
CTStatic* MakeFormLabel(QWidget* parent, const core::Theme& theme, const QString& text,
                        const QRect& place);

CTEdit* MakeFormEdit(QWidget* parent, const core::Theme& theme, const QRect& place,
                     int maxLength = 0);
QComboBox* MakeFormList(QWidget* parent, const core::Theme& theme, const QRect& place);
QCheckBox* MakeFormCheckBox(QWidget* parent, const core::Theme& theme, const QString& text,
                            const QRect& place);
QRadioButton* MakeFormRadio(QWidget* parent, const core::Theme& theme, const QString& text,
                            const QRect& place);

// Replaces the list's items (texts as given, or translated with `translate`) and selects the
// chosen one, or none.
void FillList(QComboBox& list, const core::ListFill& fill, bool translate = false);
// The item data of the selected item, as the rules read a choice back.
std::optional<int> SelectedData(const QComboBox& list);

}  // namespace brelvo::gui
