/*
 * The wizard's last page: a fixed-size picture centred above a wrapped, centred line of text, both
 * in a column with the page's background fill. The picture is a picture button given the skin's
 * finish image. Nothing on this page is read back; the dialog saves from what the earlier pages
 * collected.
 */
#include "gui/bridge/finish_page.h"

#include <QVBoxLayout>

#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/page_look.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {
constexpr QSize kPictureSize{400, 220};
}  // namespace

CBridgeFinishDlg::CBridgeFinishDlg(PageServices& services, QWidget* parent)
    : CTDialog(parent, Kind::Page) {
    const core::Theme& theme = services.theme;
    SetFillColor(ToQColor(theme.settings.child_bk_color));
    SetFillBackground(true);

    auto* outer = MakeChild<QVBoxLayout>(this);
    outer->setContentsMargins(30, 30, 30, 10);
    outer->setSpacing(24);
    // A picture button that does nothing: the same picture in all four states.
    picture_ = MakeChild<CTButtonPicture>(this);
    picture_->SetPicture(ToQString(services.skin.bridge_finish));
    picture_->setFixedSize(kPictureSize);
    // Centred horizontally, not stretched, because its size is fixed at 400×220.
    outer->addWidget(picture_, 0, Qt::AlignHCenter);

    text_ = MakeChild<CTStatic>(this);
    StyleStatic(*text_, theme, ToQColor(theme.settings.static_font_text_color));
    text_->SetText(Tr("You are configuring the device to work as Station mode."));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    outer->addWidget(text_);
    // The stretch keeps the picture and text at the top of the page.
    outer->addStretch(1);
}

}  // namespace brelvo::gui
