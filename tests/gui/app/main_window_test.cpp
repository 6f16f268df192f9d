// The main window with fake pages: the menu, the caption buttons, the keys that must not close
// it, the tray menu and the Help menu.
#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>
#include <optional>

#include "app_fakes.h"
#include "gui/app/main_window.h"
#include "gui/app/menu.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_static.h"

using namespace brelvo::gui;

// Registers PageId with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(brelvo::gui::PageId)

namespace {

// The eight pages the menu offers; the loops below check each one.
constexpr std::array<PageId, 8> kAllPages{kPageStatus,      kPageManagement, kPageBridge,
                                          kPageReboot,      kPageUpgrade,    kPageRestore,
                                          kPageInstallHelp, kPageSystemTool};

// An hour on both timers keeps them from firing during a test; tests call OnShownPageTimer by hand
// instead.
constexpr PageHostTimings kManualTimers{std::chrono::hours(1), std::chrono::hours(1)};

}  // namespace

// Takes the web addresses the window asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // In the order opened; cleared in init.
    QList<QUrl> opened;

public slots:
    // Slot named by setUrlHandler; it must stay a slot for the handler to be found by name.
    void open(const QUrl& url) { opened.push_back(url); }
};

// Each test gets a fresh window from init, destroyed in cleanup, so nothing carries over between
// tests.
class ApplicationDlgTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The entries the Help and translation tests expect; there is no help_url, so the Help
        // item opens nothing.
        language_.emplace(
            "product_url=https://example.test/product\n"
            "support_url=https://example.test/support\n"
            "contact_url=https://example.test/contact\n"
            "device status=设备状态\n"
            "exit=退出\n"
            "min=最小化\n");
        // Routes desktop openings of web addresses to urls_ instead of a browser.
        QDesktopServices::setUrlHandler("https", &urls_, "open");
        QDesktopServices::setUrlHandler("http", &urls_, "open");
    }
    void cleanupTestCase() {
        // Unregistered before urls_ is destroyed with the test object.
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }
    void init() {
        // Cleared before the window is built so its log holds only this test's pages.
        log_ = brelvo::test::PageLog{};
        urls_.opened.clear();
        window_ = std::make_unique<CApplicationDlg>(HostResources{store_, engine_, theme_, skin_},
                                                    brelvo::test::FakePageFactory(log_), nullptr,
                                                    kManualTimers);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup() { window_.reset(); }

    void startsOnTheStatusPage();
    void everyMenuButtonSwitchesPages_data();
    void everyMenuButtonSwitchesPages();
    void menuCanBeSwitchedOffByAPage();
    void enterAndEscapeNeverCloseTheWindow_data();
    void enterAndEscapeNeverCloseTheWindow();
    void closeButtonAndTrayExitEndTheWindow_data();
    void closeButtonAndTrayExitEndTheWindow();
    void hiddenWindowComesBackFromTheTray();
    void hideButtonKeepsTheWindowReachableWithoutATray();
    void trayMenuBringsTheWindowToTheFront();
    void helpMenuOpensTheLanguagesAddresses_data();
    void helpMenuOpensTheLanguagesAddresses();
    void textsAreTranslated();

private:
    brelvo::test::FakeListPage& ListPage(PageId id) {
        // Requires that the page be a FakeListPage made by the fake factory.
        return *dynamic_cast<brelvo::test::FakeListPage*>(window_->Host().Page(id));
    }

    std::optional<brelvo::test::TestLanguage> language_;
    UrlRecorder urls_;
    brelvo::test::PageLog log_;
    brelvo::test::FakeStore store_;
    brelvo::test::FakeEngine engine_;
    brelvo::core::Theme theme_;
    brelvo::core::SkinPaths skin_ = brelvo::test::SourceSkin();
    // Declared last, so if it still exists it is destroyed before the store, engine, theme and
    // skin it was built with.
    std::unique_ptr<CApplicationDlg> window_;
};

void ApplicationDlgTest::startsOnTheStatusPage() {
    CMenuDlg& menu = window_->Menu();
    // The window opens on the status page: only its button is checked and only its page visible.
    QCOMPARE(menu.SelectedPage(), kPageStatus);
    QCOMPARE(window_->Host().CurrentPage(), kPageStatus);
    for (const PageId page : kAllPages) {
        QCOMPARE(menu.Button(page).isChecked(), page == kPageStatus);
        QCOMPARE(window_->Host().Page(page)->isVisible(), page == kPageStatus);
    }
    // Pressed is the selected button's look; the others stay Normal.
    QCOMPARE(menu.Button(kPageStatus).CurrentState(), ButtonState::Pressed);
    QCOMPARE(menu.Button(kPageBridge).CurrentState(), ButtonState::Normal);
    QCOMPARE(menu.pos(), QPoint(0, CApplicationDlg::kMenuTop));
    QCOMPARE(window_->Host().pos(), QPoint(CApplicationDlg::kHostLeft, CApplicationDlg::kHostTop));
    // The page host fits inside the window on the right and bottom.
    QVERIFY(window_->Host().geometry().right() < window_->width());
    QVERIFY(window_->Host().geometry().bottom() < window_->height());
    QVERIFY(menu.VersionText().text().startsWith('V'));
}

void ApplicationDlgTest::everyMenuButtonSwitchesPages_data() {
    QTest::addColumn<PageId>("page");
    // Whether the shown-page timer refreshes the page; the help and tool pages are not refreshed.
    QTest::addColumn<bool>("refreshed");
    QTest::newRow("device status") << kPageStatus << true;
    QTest::newRow("device management") << kPageManagement << true;
    QTest::newRow("device bridge") << kPageBridge << true;
    QTest::newRow("device reboot") << kPageReboot << true;
    QTest::newRow("device upgrade") << kPageUpgrade << true;
    QTest::newRow("device restore") << kPageRestore << true;
    QTest::newRow("install help") << kPageInstallHelp << false;
    QTest::newRow("system tool") << kPageSystemTool << false;
}

void ApplicationDlgTest::everyMenuButtonSwitchesPages() {
    QFETCH(PageId, page);
    QFETCH(bool, refreshed);
    CMenuDlg& menu = window_->Menu();
    // Start from another page, so that the press is a change.
    menu.SelectPage(page == kPageBridge ? kPageReboot : kPageBridge);
    // Runs the timer for the starting page before the log is cleared, so the log then holds only
    // the click's refresh.
    window_->Host().OnShownPageTimer();
    log_.refreshed.clear();

    // A real mouse click, so the button's own click handling runs.
    QTest::mouseClick(&menu.Button(page), Qt::LeftButton);

    QCOMPARE(menu.SelectedPage(), page);
    QCOMPARE(window_->Host().CurrentPage(), page);
    for (const PageId other : kAllPages) {
        QCOMPARE(menu.Button(other).isChecked(), other == page);
        QCOMPARE(window_->Host().Page(other)->isVisible(), other == page);
    }
    // Switching arms the shown-page timer; the refresh happens only when it fires.
    QVERIFY(window_->Host().ShownPageTimer().isActive());
    window_->Host().OnShownPageTimer();
    QCOMPARE(log_.refreshed, refreshed ? std::vector<PageId>{page} : std::vector<PageId>{});

    // Pressing the selected button again keeps it selected.
    QTest::mouseClick(&menu.Button(page), Qt::LeftButton);
    QVERIFY(menu.Button(page).isChecked());
}

void ApplicationDlgTest::menuCanBeSwitchedOffByAPage() {
    PageHost& host = window_->Host();
    // With the menu off, a press on a disabled button leaves the page where it was.
    host.EnableMenu(false);
    for (const PageId page : kAllPages)
        QVERIFY(!window_->Menu().Button(page).isEnabled());
    QTest::mouseClick(&window_->Menu().Button(kPageUpgrade), Qt::LeftButton);
    QCOMPARE(window_->Host().CurrentPage(), kPageStatus);
    host.EnableMenu(true);
    for (const PageId page : kAllPages)
        QVERIFY(window_->Menu().Button(page).isEnabled());
}

void ApplicationDlgTest::enterAndEscapeNeverCloseTheWindow_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("inAnEdit");
    // Both Return and the keypad's Enter, with the window focused.
    QTest::newRow("Enter on the window") << int(Qt::Key_Return) << false;
    QTest::newRow("keypad Enter on the window") << int(Qt::Key_Enter) << false;
    QTest::newRow("Escape on the window") << int(Qt::Key_Escape) << false;
    QTest::newRow("Enter in a page's edit") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape in a page's edit") << int(Qt::Key_Escape) << true;
}

void ApplicationDlgTest::enterAndEscapeNeverCloseTheWindow() {
    QFETCH(int, key);
    QFETCH(bool, inAnEdit);
    // Counts finished emissions; none must come from the key.
    QSignalSpy finished(window_.get(), &CApplicationDlg::finished);
    QWidget* target = window_.get();
    if (inAnEdit) {
        // The status page's edit takes focus, so the key goes to a child rather than the window.
        QLineEdit& edit = ListPage(kPageStatus).Edit();
        edit.setFocus();
        target = &edit;
    }
    QTest::keyClick(target, static_cast<Qt::Key>(key));
    // Lets any close triggered by the key take effect before the checks.
    QTest::qWait(20);
    QCOMPARE(finished.count(), 0);
    QVERIFY(window_->isVisible());
}

void ApplicationDlgTest::closeButtonAndTrayExitEndTheWindow_data() {
    QTest::addColumn<bool>("fromTray");
    QTest::newRow("close button") << false;
    QTest::newRow("tray Exit") << true;
}

void ApplicationDlgTest::closeButtonAndTrayExitEndTheWindow() {
    QFETCH(bool, fromTray);
    QSignalSpy finished(window_.get(), &CApplicationDlg::finished);
    if (fromTray)
        window_->ExitAction().trigger();
    else
        QTest::mouseClick(&window_->CloseButton(), Qt::LeftButton);
    // Exactly one finished, with Accepted as its result, from either way out.
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toInt(), int(CApplicationDlg::Accepted));
    QVERIFY(!window_->isVisible());
}

void ApplicationDlgTest::hiddenWindowComesBackFromTheTray() {
    QCOMPARE(window_->TrayMenu().actions().size(), 2);
    window_->hide();
    window_->OnTrayActivated(QSystemTrayIcon::Trigger);  // a single click does nothing
    QVERIFY(!window_->isVisible());
    // A double click shows the window and restores it from minimized.
    window_->OnTrayActivated(QSystemTrayIcon::DoubleClick);
    QVERIFY(window_->isVisible());
    QVERIFY(!window_->isMinimized());

    window_->hide();
    // The tray's Show Utility action also brings back a hidden window.
    window_->ShowUtilityAction().trigger();
    QVERIFY(window_->isVisible());
    // Hidden or not, the pages kept running.
    QCOMPARE(log_.destroyed.size(), std::size_t{0});
}

// The offscreen platform has no tray, as some desktops have none: hiding the window there
// would leave no way back to it.
void ApplicationDlgTest::hideButtonKeepsTheWindowReachableWithoutATray() {
    if (QSystemTrayIcon::isSystemTrayAvailable())
        QSKIP("this desktop has a tray: the button hides the window into it");
    QTest::mouseClick(&window_->HideButton(), Qt::LeftButton);
    QVERIFY(window_->isVisible());
    // QTRY polls, since minimizing may take effect only after events are processed.
    QTRY_VERIFY(window_->isMinimized());
    window_->ShowUtility();
    QTRY_VERIFY(!window_->isMinimized());
}

void ApplicationDlgTest::trayMenuBringsTheWindowToTheFront() {
    QWidget other;
    other.resize(200, 100);
    other.show();
    // Another window is made active first, so the window coming to the front is a change.
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    // Emitting aboutToShow acts as the tray menu being opened.
    emit window_->TrayMenu().aboutToShow();
    // QTRY polls until the window system makes the main window active.
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(window_.get()));

    // A hidden window stays out of sight; "Show Utility" is the way back.
    window_->hide();
    emit window_->TrayMenu().aboutToShow();
    QVERIFY(!window_->isVisible());
}

void ApplicationDlgTest::helpMenuOpensTheLanguagesAddresses_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("url");  // empty: nothing is opened
    QTest::newRow("Product") << int(CApplicationDlg::kHelpProduct)
                             << "https://example.test/product";
    QTest::newRow("Support") << int(CApplicationDlg::kHelpSupport)
                             << "https://example.test/support";
    QTest::newRow("Contact Us") << int(CApplicationDlg::kHelpContact)
                                << "https://example.test/contact";
    // This language has no "Help_url": the key itself is no address.
    QTest::newRow("Help, key missing") << int(CApplicationDlg::kHelpHelp) << QString();
}

void ApplicationDlgTest::helpMenuOpensTheLanguagesAddresses() {
    QFETCH(int, item);
    QFETCH(QString, url);
    // Four items: Product, Support, Contact Us and Help.
    QCOMPARE(window_->HelpMenu().actions().size(), 4);
    window_->HelpAction(static_cast<CApplicationDlg::HelpItem>(item)).trigger();
    // An empty row URL expects nothing opened at all.
    const QList<QUrl> expected = url.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(url)};
    QCOMPARE(urls_.opened, expected);
}

void ApplicationDlgTest::textsAreTranslated() {
    // Keys with an entry in the test language show the Chinese text; those without, such as Device
    // bridge and Close, show the English as written.
    QCOMPARE(window_->Menu().Button(kPageStatus).text(), QString("设备状态"));
    QCOMPARE(window_->Menu().Button(kPageBridge).text(), QString("Device bridge"));
    QCOMPARE(window_->ExitAction().text(), QString("退出"));
    QCOMPARE(window_->HideButton().toolTip(), QString("最小化"));
    QCOMPARE(window_->CloseButton().toolTip(), QString("Close"));
}

QTEST_MAIN(ApplicationDlgTest)
#include "main_window_test.moc"
