/*
 * Builds the program's main window and wires its parts together. The constructor sets up the
 * frameless, fixed-size window, the three caption buttons, the Help menu and the tray. It then
 * creates the left menu and the page host, connects the menu's page choice to the host, and
 * connects the host's menu requests back to the menu. Hiding uses the tray if one was available
 * when the window was built and minimises otherwise; trayShown_, set once in BuildTray, is the
 * only record of that choice. Each Help command looks up its web address through the language file
 * when it is chosen.
 */
#include "gui/app/main_window.h"

#include <QAction>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QUrl>

#include "gui/app/menu.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

// Caption buttons are square, and each next one sits one step further left.
constexpr int kCaptionButtonSize = 20;
constexpr int kCaptionButtonTop = 10;
constexpr int kCaptionButtonStep = 26;
// Where the Help menu opens from the cursor.
constexpr QPoint kHelpMenuOffset{-6, 30};

struct HelpEntry {
    const char* caption;
    const char* url_key;  // the language file's key of the web address
};

// Indexed by HelpItem, so this order must follow that enum and the picture list in BuildHelpMenu.
constexpr std::array<HelpEntry, CApplicationDlg::kHelpItemCount> kHelpEntries{{
    {"Product", "Product_url"},
    {"Support", "Support_url"},
    {"Contact Us", "Contact_url"},
    {"Help", "Help_url"},
}};

// The window icon lies with the skin pictures.
QString ApplicationIconPath(const core::SkinPaths& skin) {
    // The icon file is read from the same folder as the main background picture.
    return ToQString(skin.main_bk.parent_path() / "Application.ico");
}

}  // namespace

CApplicationDlg::CApplicationDlg(HostResources resources, const PageFactory& factory,
                                 QWidget* parent, PageHostTimings timings)
    : CTDialog(parent, Kind::PopUp),
      hide_(new CTButtonPicture(this)),
      close_(new CTButtonPicture(this)),
      help_(new CTButtonPicture(this)) {
    // A main window of its own (with a taskbar entry), drawn entirely by the skin.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(kWidth, kHeight);
    setWindowTitle(QStringLiteral("Brelvo"));

    // One icon serves both the window and the tray, which BuildTray receives.
    const QIcon icon(ApplicationIconPath(resources.skin));
    setWindowIcon(icon);

    TranslateWindow(this);
    SetBackgroundPicture(ToQString(resources.skin.main_bk));
    EnableMoveByDragging();

    hide_->setToolTip(Tr("Min"));
    close_->setToolTip(Tr("Close"));
    help_->setToolTip(Tr("Info"));
    BuildCaptionButtons(resources.skin);
    BuildHelpMenu(resources.skin);
    BuildTray(icon);
    CentreOnScreen();

    // The menu sits at the left edge, 158 pixels down, and the host sits at (165, 86). Both
    // constructors have already selected and shown the status page before the connections below
    // are made, so the two start out agreeing without any signal.
    menu_ = std::make_unique<CMenuDlg>(resources.theme, resources.skin, this);
    menu_->move(0, kMenuTop);
    menu_->show();
    host_ = std::make_unique<CChildDlg>(resources, factory, this, timings);
    host_->move(kHostLeft, kHostTop);
    host_->show();

    connect(menu_.get(), &CMenuDlg::PageSelected, host_.get(), &CChildDlg::ShowPage);
    connect(host_.get(), &CChildDlg::MenuEnableRequested, menu_.get(), &CMenuDlg::EnableMenu);
}

// The tray icon is hidden first. The host, with its pages and timers, is destroyed before the
// menu, while the buttons, menus and tray still exist.
CApplicationDlg::~CApplicationDlg() {
    tray_.hide();
    host_.reset();
    menu_.reset();
}

void CApplicationDlg::BuildCaptionButtons(const core::SkinPaths& skin) {
    struct Caption {
        CTButtonPicture* button;
        const std::filesystem::path& picture;
        const char* name;
    };
    // Right to left: close, hide, help.
    const std::array<Caption, 3> captions{{
        {close_, skin.close_normal, "closeButton"},
        {hide_, skin.min_normal, "hideButton"},
        {help_, skin.help_normal, "helpButton"},
    }};
    // Starts 30 pixels in from the right edge. With kWidth 1235 (165 + 1070), the close button
    // lands at x 1205, hide at 1179 and help at 1153.
    int left = kWidth - kCaptionButtonStep - 4;
    for (const Caption& caption : captions) {
        caption.button->setObjectName(QString::fromLatin1(caption.name));
        caption.button->SetPicture(ToQString(caption.picture));
        // A click on a caption button leaves keyboard focus where it was on the page.
        caption.button->setFocusPolicy(Qt::NoFocus);
        caption.button->setGeometry(left, kCaptionButtonTop, kCaptionButtonSize,
                                    kCaptionButtonSize);
        left -= kCaptionButtonStep;
    }
    connect(hide_, &CTButtonPicture::clicked, this, &CApplicationDlg::OnHideButton);
    // Closing and the tray's Exit both end the dialog through accept.
    connect(close_, &CTButtonPicture::clicked, this, &CApplicationDlg::accept);
    connect(help_, &CTButtonPicture::clicked, this, &CApplicationDlg::OnHelpButton);
}

void CApplicationDlg::BuildHelpMenu(const core::SkinPaths& skin) {
    // In HelpItem order, matching kHelpEntries.
    const std::array<const std::filesystem::path*, kHelpItemCount> pictures{
        &skin.help_product_normal, &skin.help_support_normal, &skin.help_contact_normal,
        &skin.help_help_normal};
    for (int item = 0; item < kHelpItemCount; ++item) {
        QAction* action = helpMenu_.addAction(QIcon(ToQString(*pictures[item])),
                                              QString::fromLatin1(kHelpEntries[item].caption));
        // The index is captured by value, so each action opens its own entry's address.
        connect(action, &QAction::triggered, this,
                [this, item] { OpenHelpUrl(static_cast<HelpItem>(item)); });
        helpActions_[item] = action;
    }
    // Runs once all four actions exist, so that it reaches each of them.
    TranslateMenu(&helpMenu_);
}

void CApplicationDlg::BuildTray(const QIcon& icon) {
    showAction_ = trayMenu_.addAction(QStringLiteral("Show Utility"));
    exitAction_ = trayMenu_.addAction(QStringLiteral("Exit"));
    TranslateMenu(&trayMenu_);
    connect(showAction_, &QAction::triggered, this, &CApplicationDlg::ShowUtility);
    connect(exitAction_, &QAction::triggered, this, &CApplicationDlg::accept);
    // Opening the tray menu also raises the window, if it is visible.
    connect(&trayMenu_, &QMenu::aboutToShow, this, &CApplicationDlg::BringToFront);

    tray_.setIcon(icon);
    tray_.setToolTip(Tr("Brelvo"));
    tray_.setContextMenu(&trayMenu_);
    connect(&tray_, &QSystemTrayIcon::activated, this, &CApplicationDlg::OnTrayActivated);
    // Checked only here. Without a tray the icon is never shown, and the hide button falls back to
    // minimising.
    trayShown_ = QSystemTrayIcon::isSystemTrayAvailable();
    if (trayShown_)
        tray_.show();
}

void CApplicationDlg::CentreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    // Example: on an available area of 1920 by 1040 at the origin, the 1235 by 690 window gets its
    // top-left corner at (342, 175). Without a primary screen the window stays where Qt placed it.
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void CApplicationDlg::OnHideButton() {
    // Both must hold: the tray was available when built and the icon is still visible now.
    if (trayShown_ && tray_.isVisible())
        hide();
    else
        showMinimized();
}

void CApplicationDlg::ShowUtility() {
    // showNormal brings the window back whether it was hidden or minimised; the next two calls put
    // it in front with focus.
    showNormal();
    raise();
    activateWindow();
}

void CApplicationDlg::BringToFront() {
    // A hidden window stays hidden; "Show Utility" is there to bring it back.
    if (!isVisible())
        return;
    raise();
    activateWindow();
}

void CApplicationDlg::OnTrayActivated(QSystemTrayIcon::ActivationReason reason) {
    // Single clicks and other activations are ignored here.
    if (reason == QSystemTrayIcon::DoubleClick)
        ShowUtility();
}

void CApplicationDlg::OnHelpButton() {
    BringToFront();
    // Example: with the cursor at (800, 400), the menu opens at (794, 430).
    helpMenu_.popup(QCursor::pos() + kHelpMenuOffset);
}

void CApplicationDlg::OpenHelpUrl(HelpItem item) {
    // A language file without the key gives the key itself, which is no address: nothing is
    // opened then, rather than handing the desktop a name it would complain about.
    const QUrl url(Tr(kHelpEntries[item].url_key));
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    QDesktopServices::openUrl(url);
}

}  // namespace brelvo::gui
