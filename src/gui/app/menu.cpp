/*
 * Builds the left-hand menu from one table. Each entry gives a button's object name, its caption,
 * the page it selects and its picture pair, and the buttons are stacked in table order. Every
 * press goes through SelectPage, which keeps one button checked, records the selection and emits
 * PageSelected. EnableMenu switches the whole column on or off together.
 */
#include "gui/app/menu.h"

#include "core/support/system_info.h"
#include "gui/controls/caption_placement.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

struct MenuEntry {
    // Used only to build the button's object name, such as menuButton1004.
    int button;  // the button's control identifier
    const char* label;
    PageId page;
    core::MenuButton pictures;
};

// Top to bottom.
constexpr std::array<MenuEntry, CMenuDlg::kButtonCount> kMenu{{
    {1004, "Device status", kPageStatus, core::kMenuSearch},
    {1007, "Device management", kPageManagement, core::kMenuWireless},
    {1003, "Device bridge", kPageBridge, core::kMenuDevice},
    {1009, "Device reboot", kPageReboot, core::kMenuUser},
    {1006, "Device upgrade", kPageUpgrade, core::kMenuAdStrategy},
    {1005, "Device restore", kPageRestore, core::kMenuAdManagement},
    {1008, "Install Help", kPageInstallHelp, core::kMenuActive},
    {1001, "System tool", kPageSystemTool, core::kMenuSystem},
}};

// Buttons stack from y 0 in 40-pixel rows. The version text sits 18 pixels below the last button,
// so with eight buttons it starts at y 338, 16 pixels in and 142 pixels wide.
constexpr int kButtonWidth = 158;
constexpr int kButtonHeight = 40;
constexpr int kCaptionMargin = 16;
constexpr int kVersionGap = 18;
constexpr int kVersionHeight = 20;

// A linear search; a page not in the table falls back to index 0, the status button.
std::size_t IndexOf(PageId page) {
    for (std::size_t k = 0; k < kMenu.size(); ++k) {
        if (kMenu[k].page == page)
            return k;
    }
    return 0;
}

}  // namespace

CMenuDlg::CMenuDlg(const core::Theme& theme, const core::SkinPaths& skin, QWidget* parent)
    : CTDialog(parent, Kind::Page), version_(new CTStatic(this)) {
    resize(kWidth, kHeight);
    TranslateWindow(this);
    SetBackgroundPicture(ToQString(skin.main_left_bk));

    const auto& settings = theme.settings;
    const QFont font =
        ThemeFont(theme, settings.button_menu_font_height, settings.button_menu_font_weight);
    for (std::size_t k = 0; k < kMenu.size(); ++k) {
        const MenuEntry& entry = kMenu[k];
        auto* button = new CTButtonPicture(this);
        button->setObjectName(QStringLiteral("menuButton%1").arg(entry.button));
        // Checked is how the selected button keeps its "down" picture.
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        // menu_buttons is indexed by the entry's picture key, not by the button's position.
        const auto& pictures = skin.menu_buttons[entry.pictures];
        button->SetMenuPictures(ToQString(pictures.normal), ToQString(pictures.down));
        button->SetCaption(Tr(entry.label));
        button->SetCaptionFont(font);
        button->SetCaptionColors(ToQColor(settings.button_menu_font_color),
                                 ToQColor(settings.text_down_color));
        button->SetAlignment(caption_align::kLeft, kCaptionMargin);
        button->setGeometry(0, static_cast<int>(k) * kButtonHeight, kButtonWidth, kButtonHeight);
        // The page is captured by value, so each button selects its own page.
        connect(button, &CTButtonPicture::clicked, this,
                [this, page = entry.page] { SelectPage(page); });
        buttons_[k] = button;
    }

    version_->setObjectName(QStringLiteral("versionText"));
    version_->SetFontAndColors(
        ThemeFont(theme, settings.static_font_height, settings.static_font_weight),
        ToQColor(settings.static_text_number_color), ToQColor(settings.static_font_bk_color));
    version_->SetText(QString::fromStdString(core::VersionText()));
    version_->setGeometry(kCaptionMargin,
                          static_cast<int>(kMenu.size()) * kButtonHeight + kVersionGap,
                          kButtonWidth - kCaptionMargin, kVersionHeight);

    // This first PageSelected is emitted before the main window connects to the signal, so it
    // reaches no page host; the host starts on the status page by itself.
    SelectPage(kPageStatus);
}

CTButtonPicture& CMenuDlg::Button(PageId page) const {
    return *buttons_[IndexOf(page)];
}

void CMenuDlg::EnableMenu(bool enable) {
    for (CTButtonPicture* button : buttons_)
        button->setEnabled(enable);
}

// Clearing every button and then checking one leaves exactly one checked, whatever state a press
// left them in. That includes a press that unchecked the button already selected.
void CMenuDlg::SelectPage(PageId page) {
    for (CTButtonPicture* button : buttons_)
        button->setChecked(false);
    // Stored before the signal, so that a receiver calling SelectedPage sees the new page.
    selected_ = page;
    Button(page).setChecked(true);
    emit PageSelected(page);
}

}  // namespace brelvo::gui
