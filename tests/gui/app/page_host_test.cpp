// The page host with fake pages: which pages it builds and in which order, which page each
// timer refreshes, and where the pagers' choices go.
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "app_fakes.h"
#include "gui/app/page_host.h"
#include "gui/controls/ct_multi_pages.h"

using brelvo::gui::CChildDlg;
using brelvo::gui::PageId;
using namespace brelvo::gui;
using namespace std::chrono_literals;

// Registers PageId as a Qt meta-type so that QTest::addColumn<PageId> and QFETCH can carry it in
// data rows.
Q_DECLARE_METATYPE(brelvo::gui::PageId)

namespace {

// A host whose timers never fire on their own: each test fires them by hand.
constexpr PageHostTimings kManualTimers{std::chrono::hours(1), std::chrono::hours(1)};

}  // namespace

// Each test builds its own host over a fake store, a fake engine and fake pages. It then reads
// from log_ which pages were built, destroyed or refreshed, and where pager choices went.
class ChildDlgTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function and every data row. This keeps log entries,
    // theme and skin from leaking between tests.
    void init() {
        log_ = brelvo::test::PageLog{};
        theme_ = {};
        skin_ = brelvo::test::SourceSkin();
    }

    void pagesAreBuiltOnceInOrderAndDestroyedInMemberOrder();
    void statusPageIsShownAndRefreshedShortlyAfterStart();
    void timersRunAtTheirPeriods();
    void showingAPageHidesTheOthers();
    void shownPageIsRefreshedOnlyWhenItIsAList_data();
    void shownPageIsRefreshedOnlyWhenItIsAList();
    void periodicRefresh_data();
    void periodicRefresh();
    void pagerChoicesReachTheirListPageOnly_data();
    void pagerChoicesReachTheirListPageOnly();
    void connectedPagerIsRoutedByItsIdentifier();
    void menuRequestsAreRelayed();

private:
    // The host gets no parent. With the default hour-long timings, nothing refreshes unless a test
    // calls OnShownPageTimer or OnAutoRefreshTimer itself.
    std::unique_ptr<CChildDlg> MakeHost(PageHostTimings timings = kManualTimers) {
        return std::make_unique<CChildDlg>(HostResources{store_, engine_, theme_, skin_},
                                           brelvo::test::FakePageFactory(log_), nullptr, timings);
    }

    // Each vector in it (created, destroyed, refreshed, went_to) is compared as a whole, so both
    // order and duplicates matter.
    brelvo::test::PageLog log_;
    brelvo::test::FakeStore store_;
    brelvo::test::FakeEngine engine_;
    brelvo::core::Theme theme_;
    brelvo::core::SkinPaths skin_;
};

// Pages are built in a fixed order, with the system tool first. Each is a child of the host placed
// at (0, 0). Install help and system tool have a page but no list page.
void ChildDlgTest::pagesAreBuiltOnceInOrderAndDestroyedInMemberOrder() {
    auto host = MakeHost();
    const std::vector<PageId> created{kPageSystemTool, kPageStatus,     kPageManagement,
                                      kPageBridge,     kPageReboot,     kPageRestore,
                                      kPageUpgrade,    kPageInstallHelp};
    QCOMPARE(log_.created, created);
    for (const PageId id : created) {
        QVERIFY(host->Page(id) != nullptr);
        QCOMPARE(host->Page(id)->parentWidget(), host.get());
        QCOMPARE(host->Page(id)->pos(), QPoint(0, 0));
    }
    QVERIFY(host->ListPage(kPageInstallHelp) == nullptr);
    QVERIFY(host->ListPage(kPageSystemTool) == nullptr);
    host->ShowPage(kPageBridge);
    QCOMPARE(log_.created.size(), created.size());  // showing builds nothing

    // Destruction order is not creation order: the system tool page goes last here, even though it
    // was built first.
    host.reset();
    const std::vector<PageId> destroyed{kPageStatus,      kPageManagement, kPageBridge,
                                        kPageReboot,      kPageRestore,    kPageUpgrade,
                                        kPageInstallHelp, kPageSystemTool};
    QCOMPARE(log_.destroyed, destroyed);
}

// A 20 ms first delay: the status page is current and visible as soon as the host is shown, but it
// is refreshed only after the delay. QTRY_COMPARE polls until that happens or its default timeout
// ends.
void ChildDlgTest::statusPageIsShownAndRefreshedShortlyAfterStart() {
    auto host = MakeHost(PageHostTimings{20ms, std::chrono::hours(1)});
    host->show();
    QCOMPARE(host->CurrentPage(), kPageStatus);
    QVERIFY(host->Page(kPageStatus)->isVisible());
    QVERIFY(log_.refreshed.empty());
    QTRY_COMPARE(log_.refreshed, std::vector<PageId>{kPageStatus});
    // Once: the delay does not repeat.
    QTest::qWait(100);
    QCOMPARE(log_.refreshed, std::vector<PageId>{kPageStatus});
    // Periodic refresh starts out enabled.
    QVERIFY(host->AutoRefresh());
}

void ChildDlgTest::timersRunAtTheirPeriods() {
    // Default timings are a 100 ms single-shot timer for the shown page and a repeating 30000 ms
    // timer for periodic refresh. Both run from construction, before the host is shown.
    auto host = MakeHost(PageHostTimings{});
    QVERIFY(host->ShownPageTimer().isActive());
    QVERIFY(host->ShownPageTimer().isSingleShot());
    QCOMPARE(host->ShownPageTimer().interval(), 100);
    QVERIFY(host->AutoRefreshTimer().isActive());
    QVERIFY(!host->AutoRefreshTimer().isSingleShot());
    QCOMPARE(host->AutoRefreshTimer().interval(), 30000);
}

// After each ShowPage exactly one of the eight pages is visible, and the shown-page timer is
// running again, even for pages that are not lists.
void ChildDlgTest::showingAPageHidesTheOthers() {
    auto host = MakeHost();
    // Children of a hidden window never report isVisible, so the host must be shown for the
    // visibility checks to mean anything.
    host->show();
    for (const PageId shown : {kPageUpgrade, kPageSystemTool, kPageStatus, kPageInstallHelp}) {
        host->ShowPage(shown);
        QCOMPARE(host->CurrentPage(), shown);
        for (const PageId other : {kPageStatus, kPageManagement, kPageBridge, kPageReboot,
                                   kPageUpgrade, kPageRestore, kPageInstallHelp, kPageSystemTool}) {
            QCOMPARE(host->Page(other)->isVisible(), other == shown);
        }
        QVERIFY(host->ShownPageTimer().isActive());
    }
}

// The six list pages are refreshed when shown. Install help and system tool, which have no list
// page, are not.
void ChildDlgTest::shownPageIsRefreshedOnlyWhenItIsAList_data() {
    QTest::addColumn<PageId>("page");
    QTest::addColumn<bool>("refreshed");
    QTest::newRow("status") << kPageStatus << true;
    QTest::newRow("management") << kPageManagement << true;
    QTest::newRow("bridge") << kPageBridge << true;
    QTest::newRow("reboot") << kPageReboot << true;
    QTest::newRow("upgrade") << kPageUpgrade << true;
    QTest::newRow("restore") << kPageRestore << true;
    QTest::newRow("install help") << kPageInstallHelp << false;
    QTest::newRow("system tool") << kPageSystemTool << false;
}

void ChildDlgTest::shownPageIsRefreshedOnlyWhenItIsAList() {
    QFETCH(PageId, page);
    QFETCH(bool, refreshed);
    auto host = MakeHost();
    host->ShowPage(page);
    // The slot runs long before the hour is up, so the check below shows the slot itself stops the
    // pending single-shot timer.
    host->OnShownPageTimer();
    QVERIFY(!host->ShownPageTimer().isActive());
    const std::vector<PageId> expected =
        refreshed ? std::vector<PageId>{page} : std::vector<PageId>{};
    QCOMPARE(log_.refreshed, expected);
}

// Only status, management and bridge refresh periodically, and only while auto refresh is on.
// Turning it off suppresses even those pages.
void ChildDlgTest::periodicRefresh_data() {
    QTest::addColumn<PageId>("page");
    QTest::addColumn<bool>("autoRefresh");
    QTest::addColumn<bool>("refreshed");
    QTest::newRow("status") << kPageStatus << true << true;
    QTest::newRow("status while searching") << kPageStatus << false << false;
    QTest::newRow("management") << kPageManagement << true << true;
    QTest::newRow("management, dialog open") << kPageManagement << false << false;
    QTest::newRow("bridge") << kPageBridge << true << true;
    QTest::newRow("reboot") << kPageReboot << true << false;
    QTest::newRow("upgrade") << kPageUpgrade << true << false;
    QTest::newRow("restore") << kPageRestore << true << false;
    QTest::newRow("install help") << kPageInstallHelp << true << false;
    QTest::newRow("system tool") << kPageSystemTool << true << false;
}

void ChildDlgTest::periodicRefresh() {
    QFETCH(PageId, page);
    QFETCH(bool, autoRefresh);
    QFETCH(bool, refreshed);
    auto host = MakeHost();
    host->ShowPage(page);
    host->SetAutoRefresh(autoRefresh);
    // Two ticks give two refreshes of the same page, e.g. {kPageStatus, kPageStatus}. ShowPage
    // adds none, because the shown-page timer never fires.
    host->OnAutoRefreshTimer();
    host->OnAutoRefreshTimer();
    const std::vector<PageId> expected =
        refreshed ? std::vector<PageId>{page, page} : std::vector<PageId>{};
    QCOMPARE(log_.refreshed, expected);
}

// Identifiers are plain ints, as a pager sends them. Only the six list pages accept a choice, and
// the row with 132 expects no routing at all.
void ChildDlgTest::pagerChoicesReachTheirListPageOnly_data() {
    QTest::addColumn<int>("identifier");
    QTest::addColumn<bool>("routed");
    QTest::newRow("status") << int(kPageStatus) << true;
    QTest::newRow("management") << int(kPageManagement) << true;
    QTest::newRow("bridge") << int(kPageBridge) << true;
    QTest::newRow("reboot") << int(kPageReboot) << true;
    QTest::newRow("upgrade") << int(kPageUpgrade) << true;
    QTest::newRow("restore") << int(kPageRestore) << true;
    QTest::newRow("install help") << int(kPageInstallHelp) << false;
    QTest::newRow("system tool") << int(kPageSystemTool) << false;
    QTest::newRow("unknown") << 132 << false;
}

void ChildDlgTest::pagerChoicesReachTheirListPageOnly() {
    QFETCH(int, identifier);
    QFETCH(bool, routed);
    auto host = MakeHost();
    // Page choice 4 for this identifier should appear in went_to as (page, 4). Routing a choice
    // must not also refresh the page.
    host->OnTabChanged(identifier, 4);
    using Choice = std::pair<PageId, int>;
    const std::vector<Choice> expected =
        routed ? std::vector<Choice>{{static_cast<PageId>(identifier), 4}} : std::vector<Choice>{};
    QCOMPARE(log_.went_to, expected);
    QVERIFY(log_.refreshed.empty());
}

// ConnectPager gives the pager the page's identifier and routes its choices. Connecting the same
// pager twice must still route once; otherwise went_to would hold {kPageReboot, 3} twice.
void ChildDlgTest::connectedPagerIsRoutedByItsIdentifier() {
    auto host = MakeHost();
    CTMultiPages pager;
    CTMultiPages other;
    host->ConnectPager(pager, kPageReboot);
    host->ConnectPager(other, kPageUpgrade);
    host->ConnectPager(pager, kPageReboot);  // connecting twice routes once
    QCOMPARE(pager.NotifyIdentifier(), int(kPageReboot));

    // The pager needs a size, its pages and an exposed window so that CellRect gives on-screen
    // geometry and the click lands on a cell.
    pager.resize(300, 30);
    pager.SetPages(1, 3);
    pager.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pager));
    // With SetPages(1, 3), cell index 2 is page 3, which is why the expected choice is
    // {kPageReboot, 3}.
    const QPoint third = pager.CellRect(2).center();
    QTest::mouseClick(&pager, Qt::LeftButton, Qt::NoModifier, third);
    // The second pager is driven by emitting its signal directly, with its own identifier, and
    // must reach the upgrade page with 2.
    emit other.TabChanged(other.NotifyIdentifier(), 2);

    using Choice = std::pair<PageId, int>;
    QCOMPARE(log_.went_to, (std::vector<Choice>{{kPageReboot, 3}, {kPageUpgrade, 2}}));
}

void ChildDlgTest::menuRequestsAreRelayed() {
    auto host = MakeHost();
    QSignalSpy spy(host.get(), &CChildDlg::MenuEnableRequested);
    // The calls go through the PageHost interface. Each call must come out as one
    // MenuEnableRequested signal carrying the same bool, in call order.
    PageHost& asPages = *host;
    asPages.EnableMenu(false);
    asPages.EnableMenu(true);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toBool(), false);
    QCOMPARE(spy.at(1).at(0).toBool(), true);
}

QTEST_MAIN(ChildDlgTest)
#include "page_host_test.moc"
