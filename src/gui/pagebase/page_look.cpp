/*
 * Builds and styles the widgets every page and pop-up shares: picture buttons with a captioned
 * font and two caption colours, see-through static texts, grid colours and fonts, and pop-up title
 * bars. Each function reads the theme's settings and converts colours with ToQColor and fonts with
 * ToQFont or ThemeFont before passing them to the control, so all pages change together when the
 * theme does.
 */
#include "gui/pagebase/page_look.h"

#include <QPalette>
#include <QWidget>

#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/device_grid.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"

namespace brelvo::gui {

CTButtonPicture* MakePictureButton(QWidget* parent, const core::Theme& theme,
                                   const QString& picture, const QString& caption) {
    auto* button = MakeChild<CTButtonPicture>(parent);
    const auto& settings = theme.settings;
    button->SetPicture(picture);
    button->SetCaption(caption);
    button->SetCaptionFont(
        ThemeFont(theme, settings.button_font_height, settings.button_font_weight));
    // The second colour is the theme's text_down_color, and BuildPopupFrame replaces it with white
    // for its Save button.
    button->SetCaptionColors(ToQColor(settings.button_font_color),
                             ToQColor(settings.text_down_color));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

void StyleStatic(CTStatic& text, const core::Theme& theme, const QColor& color) {
    const auto& settings = theme.settings;
    text.SetFontAndColors(
        ThemeFont(theme, settings.static_font_height, settings.static_font_weight), color,
        ToQColor(settings.static_font_bk_color));
    text.SetTransparent(true);
}

void StyleGrid(CDeviceGrid& grid, const core::Theme& theme, int rowHeight) {
    const auto& settings = theme.settings;
    grid.SetBackgroundColor(ToQColor(settings.child_bk_color));
    grid.SetLineColor(ToQColor(settings.line_color));
    // Header and cells are both centred; the header uses theme.grid_title_font directly instead of
    // building a font from a height and weight setting.
    grid.Model().SetHeaderLook(ToQFont(theme.grid_title_font),
                               ToQColor(settings.grid_title_text_color),
                               ToQColor(settings.grid_title_bk_color), Qt::AlignCenter);
    grid.Model().SetCellDefaults(ToQFont(theme.grid_font), ToQColor(settings.grid_text_color),
                                 Qt::AlignCenter);
    grid.SetRowHeight(rowHeight);
    grid.setFrameShape(QFrame::NoFrame);
}

void StyleTitleBar(QWidget& bar, CTStatic& title, const core::Theme& theme) {
    const auto& settings = theme.settings;
    // Without autoFillBackground the Window colour set in the palette below would not be painted,
    // and the bar would show the dialog's fill instead.
    bar.setAutoFillBackground(true);
    QPalette colors = bar.palette();
    colors.setColor(QPalette::Window, ToQColor(settings.grid_title_bk_color));
    bar.setPalette(colors);
    title.SetFontAndColors(
        ThemeFont(theme, settings.static_font_height, settings.static_font_weight),
        ToQColor(settings.static_font_text_color), ToQColor(settings.static_font_bk_color));
    title.SetTransparent(true);
}

}  // namespace brelvo::gui
