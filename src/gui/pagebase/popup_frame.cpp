/*
 * Turns a CTDialog into a fixed-size pop-up with a title bar, a close picture at its top right,
 * and Save and Cancel picture buttons centred along the bottom, and returns pointers to these
 * controls in a PopupFrame. Close and Cancel are connected to reject here, while the caller
 * connects Save.
 */
#include "gui/pagebase/popup_frame.h"

#include <QWidget>

#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_dialog.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/page_look.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {
constexpr int kButtonWidth = 90;
constexpr int kButtonHeight = 28;
constexpr int kCloseSize = 20;
}  // namespace

PopupFrame BuildPopupFrame(CTDialog& dialog, const core::Theme& theme, const core::SkinPaths& skin,
                           const QString& title, int width, int height) {
    dialog.setFixedSize(width, height);
    dialog.SetFillColor(ToQColor(theme.settings.child_bk_color));
    dialog.SetFillBackground(true);
    dialog.EnableMoveByDragging(true);
    dialog.setWindowTitle(title);

    PopupFrame frame;
    auto* bar = MakeChild<QWidget>(&dialog);
    bar->setGeometry(0, 0, width, kPopupTitleHeight);
    frame.title = MakeChild<CTStatic>(bar);
    StyleTitleBar(*bar, *frame.title, theme);
    frame.title->SetText(title);
    // The title starts 12 pixels in and stops 60 pixels short of the right edge, leaving room for
    // the 20-pixel close button placed 6 pixels from that edge.
    frame.title->setGeometry(12, 0, width - 60, kPopupTitleHeight);
    frame.title->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // Drags that start on the title bar move the pop-up too.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame.title->setAttribute(Qt::WA_TransparentForMouseEvents);

    // The close button is a child of the dialog, not of the bar, because the bar's mouse
    // transparency also covers its children, which would then get no clicks; vertically it sits at
    // (32 - 20) / 2 = 6.
    frame.close = MakeChild<CTButtonPicture>(&dialog);
    frame.close->SetPicture(ToQString(skin.close_config));
    frame.close->setGeometry(width - kCloseSize - 6, (kPopupTitleHeight - kCloseSize) / 2,
                             kCloseSize, kCloseSize);
    frame.close->setCursor(Qt::PointingHandCursor);

    frame.save = MakePictureButton(&dialog, theme, ToQString(skin.config_btn), Tr("Save"));
    frame.save->SetCaptionColors(ToQColor(theme.settings.button_font_color), Qt::white);
    frame.cancel = MakePictureButton(&dialog, theme, ToQString(skin.btn_config), Tr("Cancel"));
    const int top = height - kButtonHeight - 14;
    const int gap = 24;
    // For example, with width 400: left = (400 - 180 - 24) / 2 = 98, so Save spans 98 to 188 and
    // Cancel starts at 98 + 90 + 24 = 212; both sit 14 pixels above the bottom edge.
    const int left = (width - 2 * kButtonWidth - gap) / 2;
    frame.save->setGeometry(left, top, kButtonWidth, kButtonHeight);
    frame.cancel->setGeometry(left + kButtonWidth + gap, top, kButtonWidth, kButtonHeight);

    QObject::connect(frame.close, &QAbstractButton::clicked, &dialog, &CTDialog::reject);
    QObject::connect(frame.cancel, &QAbstractButton::clicked, &dialog, &CTDialog::reject);
    return frame;
}

}  // namespace brelvo::gui
