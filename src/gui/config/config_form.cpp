/*
 * Helpers that create the configuration tabs' widgets as children of a parent, at a given
 * rectangle and in the theme's static-text font. FillList and SelectedData fill a list and read
 * its choice back, pairing each item with integer data.
 */
#include "gui/config/config_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>

#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/page_look.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

QFont FormFont(const core::Theme& theme) {
    return ThemeFont(theme, theme.settings.static_font_height, theme.settings.static_font_weight);
}

}  // namespace

CTStatic* MakeFormLabel(QWidget* parent, const core::Theme& theme, const QString& text,
                        const QRect& place) {
    auto* label = MakeChild<CTStatic>(parent);
    StyleStatic(*label, theme, ToQColor(theme.settings.static_font_text_color));
    label->SetText(text);
    label->setGeometry(place);
    // Vertically centred, so the label lines up with an input of the same row height.
    label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    return label;
}

CTEdit* MakeFormEdit(QWidget* parent, const core::Theme& theme, const QRect& place, int maxLength) {
    auto* edit = MakeChild<CTEdit>(parent);
    edit->setFont(FormFont(theme));
    edit->setGeometry(place);
    // A maxLength of zero or less leaves the edit's own default limit.
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

QComboBox* MakeFormList(QWidget* parent, const core::Theme& theme, const QRect& place) {
    auto* list = MakeChild<QComboBox>(parent);
    list->setFont(FormFont(theme));
    list->setGeometry(place);
    // Up to twelve items show before the drop-down scrolls.
    list->setMaxVisibleItems(12);
    return list;
}

QCheckBox* MakeFormCheckBox(QWidget* parent, const core::Theme& theme, const QString& text,
                            const QRect& place) {
    auto* box = MakeChild<QCheckBox>(text, parent);
    box->setFont(FormFont(theme));
    box->setGeometry(place);
    // The tab's background shows through.
    box->setAttribute(Qt::WA_TranslucentBackground);
    return box;
}

QRadioButton* MakeFormRadio(QWidget* parent, const core::Theme& theme, const QString& text,
                            const QRect& place) {
    auto* radio = MakeChild<QRadioButton>(text, parent);
    radio->setFont(FormFont(theme));
    radio->setGeometry(place);
    radio->setAttribute(Qt::WA_TranslucentBackground);
    return radio;
}

void FillList(QComboBox& list, const core::ListFill& fill, bool translate) {
    // Filling is the program's doing, not the operator's: no reaction may run on it.
    const QSignalBlocker quiet(list);
    list.clear();
    for (const core::ListItem& item : fill.items) {
        const QString text = QString::fromStdString(item.text);
        // Only the shown text is translated; the item data stays as given.
        list.addItem(translate ? Tr(text) : text, item.data);
    }
    // selected is an index into fill.items, so a value of 2 picks the third item; without one the
    // index is -1 and the list shows nothing.
    list.setCurrentIndex(fill.selected ? static_cast<int>(*fill.selected) : -1);
}

std::optional<int> SelectedData(const QComboBox& list) {
    if (list.currentIndex() < 0)
        return std::nullopt;
    const QVariant data = list.currentData();
    // An item added without valid data yields nothing rather than 0.
    if (!data.isValid())
        return std::nullopt;
    // QVariant::toInt gives 0 for data that does not convert to an int.
    return data.toInt();
}

}  // namespace brelvo::gui
