/*
 * Shared builders for the wizard's pages: labels, edits and list boxes sized to a two-column form,
 * grids that grow by one row per call, and list boxes filled from the rules' lists. The builders
 * create the widgets, and AddFormRow, AddFormSpan and AddCentred place them, so a page calls
 * MakeFormGrid and AddCentred before adding rows.
 */
#include "gui/bridge/bridge_form.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QSignalBlocker>

#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/page_look.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

constexpr int kFieldHeight = 26;

}  // namespace

QFont FormFont(const core::Theme& theme) {
    return ThemeFont(theme, theme.settings.static_font_height, theme.settings.static_font_weight);
}

CTStatic* MakeFormLabel(QWidget* parent, const core::Theme& theme, const QString& text) {
    auto* label = MakeChild<CTStatic>(parent);
    StyleStatic(*label, theme, ToQColor(theme.settings.static_font_text_color));
    label->SetText(text);
    // Labels are at least as wide as the label column, so every form's first column lines up.
    label->setMinimumSize(kFormLabelWidth, kFieldHeight);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

CTEdit* MakeFormEdit(QWidget* parent, const core::Theme& theme, int maxLength) {
    auto* edit = MakeChild<CTEdit>(parent);
    edit->setFont(FormFont(theme));
    edit->setMaxLength(maxLength);
    edit->setFixedSize(kFormFieldWidth, kFieldHeight);
    return edit;
}

QComboBox* MakeFormCombo(QWidget* parent, const core::Theme& theme) {
    auto* box = MakeChild<QComboBox>(parent);
    box->setFont(FormFont(theme));
    box->setFixedSize(kFormFieldWidth, kFieldHeight);
    return box;
}

QGridLayout* MakeFormGrid() {
    // The grid is made without a parent; addLayout in AddCentred later gives it one.
    auto* form = MakeChild<QGridLayout>(nullptr);
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(kFormSpacing);
    form->setVerticalSpacing(10);
    form->setColumnMinimumWidth(0, kFormLabelWidth);
    form->setColumnMinimumWidth(1, kFormFieldWidth);
    return form;
}

namespace {

// The row after the last one used.
int NextRow(const QGridLayout& form) {
    // An empty QGridLayout still reports one row, so rowCount alone would put the first row at 1.
    // With this check, an empty grid gives row 0, and a grid holding one row gives rowCount 1, so
    // the next row goes at 1.
    return form.count() == 0 ? 0 : form.rowCount();
}

}  // namespace

void AddFormRow(QGridLayout& form, QWidget* label, QWidget* field) {
    const int row = NextRow(form);
    form.addWidget(label, row, 0, Qt::AlignRight | Qt::AlignVCenter);
    form.addWidget(field, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

void AddFormSpan(QGridLayout& form, QWidget* widget) {
    // One row high and two columns wide, starting in the label column.
    form.addWidget(widget, NextRow(form), 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
}

void AddCentred(QBoxLayout& column, QGridLayout* form) {
    auto* row = MakeChild<QHBoxLayout>(nullptr);
    // Equal stretches on both sides keep the form in the middle of the column's width.
    row->addStretch(1);
    row->addLayout(form);
    row->addStretch(1);
    column.addLayout(row);
}

void FillCombo(QComboBox& box, const core::ListFill& list) {
    // The blocker stops signals such as currentIndexChanged while the box is refilled, so
    // listeners like a page's mode or bandwidth handler do not run. Signals come back when it goes
    // out of scope.
    const QSignalBlocker quiet(box);
    box.clear();
    for (const core::ListItem& item : list.items)
        box.addItem(Tr(item.text.c_str()), item.data);
    // An index of −1 leaves the box with nothing chosen.
    box.setCurrentIndex(list.selected ? static_cast<int>(*list.selected) : -1);
}

std::optional<int> ChosenData(const QComboBox& box) {
    const QVariant data = box.currentData();
    // currentData is invalid when nothing is chosen (index −1), and that case becomes nothing
    // rather than 0.
    if (!data.isValid())
        return std::nullopt;
    return data.toInt();
}

}  // namespace brelvo::gui
