/*
 * Builds the shared on/off pop-up from the popup frame, a label and two radio buttons. The title,
 * label text and initial check states all come from the SwitchPopup member. Radio clicks update
 * that member, and Save hands its request to the confirm callback before closing the dialog.
 */
#include "gui/views/switch_popup.h"

#include <QRadioButton>

#include <utility>

#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/page_look.h"
#include "gui/pagebase/popup_frame.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {
// The dialog has a fixed size, and the label and both radio buttons sit on the same row at
// kRowTop.
constexpr int kWidth = 340;
constexpr int kHeight = 170;
constexpr int kRowTop = 62;
}  // namespace

CSwitchSetMultiDlg::CSwitchSetMultiDlg(PageServices& services, core::SwitchKind kind,
                                       uint8_t initial, Confirm confirm, QWidget* parent)
    : CTDialog(parent, Kind::PopUp), popup_(kind, initial), confirm_(std::move(confirm)) {
    const PopupFrame frame =
        BuildPopupFrame(*this, services.theme, services.skin,
                        QString::fromStdString(popup_.title()), kWidth, kHeight);
    save_ = frame.save;
    cancel_ = frame.cancel;
    close_ = frame.close;

    const auto& settings = services.theme.settings;
    label_ = MakeChild<CTStatic>(this);
    StyleStatic(*label_, services.theme, ToQColor(settings.static_font_text_color));
    label_->SetText(QString::fromStdString(popup_.label()));
    label_->setGeometry(24, kRowTop, 110, 24);

    const QFont optionFont =
        ThemeFont(services.theme, settings.static_font_height, settings.static_font_weight);
    enable_ = MakeChild<QRadioButton>(Tr("Enable"), this);
    disable_ = MakeChild<QRadioButton>(Tr("Disable_off"), this);
    enable_->setFont(optionFont);
    disable_->setFont(optionFont);
    enable_->setGeometry(140, kRowTop, 90, 24);
    disable_->setGeometry(230, kRowTop, 100, 24);
    // Both options can start unchecked, and the checks follow popup_ rather than the initial value
    // directly.
    enable_->setChecked(popup_.enable_checked());
    disable_->setChecked(popup_.disable_checked());

    connect(enable_, &QRadioButton::clicked, this, [this] { popup_.ChooseEnable(); });
    connect(disable_, &QRadioButton::clicked, this, [this] { popup_.ChooseDisable(); });
    connect(save_, &QAbstractButton::clicked, this, &CSwitchSetMultiDlg::OnSave);
}

// An empty callback just skips sending. Save always accepts and closes the dialog.
void CSwitchSetMultiDlg::OnSave() {
    if (confirm_)
        confirm_(popup_.Request());
    accept();
}

}  // namespace brelvo::gui
