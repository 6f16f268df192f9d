/*
 * Sets up the install help page at its fixed size, filled with the theme's child background
 * colour. It places the skin's help picture in a scrolling window on the same background.
 */
#include "gui/help/install_help_page.h"

#include "gui/controls/scroll_bitmap_wnd.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

// The picture window's rectangle in the page, (5, 5) to (1065, 590).
constexpr int kPictureLeft = 5;
constexpr int kPictureTop = 5;
constexpr int kPictureRight = 1065;
constexpr int kPictureBottom = 590;

}  // namespace

CInstallHelpDlg::CInstallHelpDlg(PageServices& services, QWidget* parent)
    : CTDialog(parent, Kind::Page), picture_(new CScrollBitmapWnd(this)) {
    resize(kWidth, kHeight);
    TranslateWindow(this);
    const QColor background = ToQColor(services.theme.settings.child_bk_color);
    SetFillColor(background);

    picture_->setObjectName(QStringLiteral("installHelpPicture"));  // identifier 102
    // The size comes from the corners: 1065 - 5 = 1060 wide and 590 - 5 = 585 high.
    picture_->setGeometry(kPictureLeft, kPictureTop, kPictureRight - kPictureLeft,
                          kPictureBottom - kPictureTop);
    picture_->SetBackgroundColor(background);
    picture_->SetPicture(ToQString(services.skin.help));
    picture_->show();
}

}  // namespace brelvo::gui
