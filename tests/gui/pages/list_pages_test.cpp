// The five other device list pages built on the shared list page: their columns, which header
// sorts by which store key, the direction of the first click, check boxes, serial numbers,
// pictures and the Status column.
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHeaderView>
#include <QTest>

#include <memory>
#include <vector>

#include "core/protocol/value_texts.h"
#include "gui/bridge/bridge_page.h"
#include "gui/config/management_page.h"
#include "gui/config/reboot_page.h"
#include "gui/config/restore_page.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_multi_pages.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/device_grid.h"
#include "gui/controls/theme_qt.h"
#include "gui/upgrade/upgrade_page.h"
#include "page_fakes.h"

using brelvo::gui::CBridgeDlg;
using brelvo::gui::CDeviceListPage;
using brelvo::gui::CManagementDlg;
using brelvo::gui::CRebootDlg;
using brelvo::gui::CResetListPage;
using brelvo::gui::CRestoreDlg;
using brelvo::gui::CUpgradeDlg;
using brelvo::test::MakeDevice;
using brelvo::test::PageFixture;

namespace {

// Chooses which of the five pages ShownListPage builds; the data functions pass it through QFETCH,
// which is why it is registered as a metatype further down.
enum class Page { kManagement, kBridge, kReboot, kRestore, kUpgrade };

// Columns of the management list, and the Operate column of the management and bridge lists.
constexpr int kManagementSerial = 0;
// These indexes fit only the management list, which has no check column; on the reboot and restore
// lists the same titles sit one column further right.
constexpr int kManagementSecureMode = 8;
constexpr int kManagementPower = 9;
constexpr int kOperate = 10;

// Holds a PageFixture and one shown list page, so every query the page makes lands in the
// fixture's fake store and the test can inspect it.
struct ShownListPage : PageFixture {
    std::unique_ptr<CDeviceListPage> page;

    // Stored devices are added before the page is built and shown, so any query the page makes
    // while it is built or shown already sees them.
    ShownListPage(Page which, int storedDevices) {
        for (int i = 0; i < storedDevices; ++i)
            store.devices.push_back(MakeDevice(i));
        switch (which) {
            case Page::kManagement:
                page = std::make_unique<CManagementDlg>(services, nullptr);
                break;
            case Page::kBridge:
                page = std::make_unique<CBridgeDlg>(services, nullptr);
                break;
            case Page::kReboot:
                page = std::make_unique<CRebootDlg>(services, nullptr);
                break;
            case Page::kRestore:
                page = std::make_unique<CRestoreDlg>(services, nullptr);
                break;
            case Page::kUpgrade:
                page = std::make_unique<CUpgradeDlg>(services, nullptr);
                break;
        }
        // Shown so the grid and its header are laid out; mouse clicks through ClickHeader need
        // real section positions.
        page->show();
    }
    // All column and cell checks read the grid's model, not the view, so they do not depend on
    // painting.
    brelvo::gui::DeviceGridModel& Model() { return page->Grid().Model(); }
    // Clicks the middle of the column's header section; sectionViewportPosition is in viewport
    // coordinates, so the click lands on the right section even when the header is scrolled.
    void ClickHeader(int column) {
        QHeaderView* header = page->Grid().horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, header->height() / 2));
    }
    // Collects the titles from the model's horizontal header data, one per model column, so an
    // extra or missing column changes the list's length.
    QStringList Titles() {
        QStringList titles;
        for (int column = 0; column < Model().columnCount(); ++column)
            titles << Model().headerData(column, Qt::Horizontal).toString();
        return titles;
    }
    // Widths come from the model's ColumnWidth, not from the header view, so they hold before any
    // resize by the view.
    QList<int> Widths() {
        QList<int> widths;
        for (int column = 0; column < Model().columnCount(); ++column)
            widths << Model().ColumnWidth(column);
        return widths;
    }
};

}  // namespace

// Kept outside the anonymous namespace, as Q_DECLARE_METATYPE needs; without it
// QTest::addColumn<Page> and QFETCH(Page, ...) cannot hold the enum.
Q_DECLARE_METATYPE(Page)

class ListPagesTest : public QObject {
    Q_OBJECT

private slots:
    void columns_data();
    void columns();
    void headerSortKeys_data();
    void headerSortKeys();
    void firstRefreshIsDescendingByAddress_data();
    void firstRefreshIsDescendingByAddress();
    void checkColumnOnlyWhereThePageTicks_data();
    void checkColumnOnlyWhereThePageTicks();
    void statusColumnInTheOnlineColour_data();
    void statusColumnInTheOnlineColour();
    void managementSerialOnPageTwo();
    void operatePicturesAndActionButtons();
};

// The reboot and restore pages share one set of titles and widths; the lists that start with an
// empty title are the ones with a check column at index 0.
void ListPagesTest::columns_data() {
    QTest::addColumn<Page>("page");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("widths");
    QTest::newRow("management") << Page::kManagement
                                << QStringList{"Serial",     "Location",      "Type",   "IP",
                                               "MAC",        "OperationMode", "SSID",   "Channel",
                                               "SecureMode", "Power",         "Operate"}
                                << QList<int>{60, 100, 80, 132, 132, 96, 130, 80, 90, 70, 70};
    // The empty first title belongs to the check column, whose header ticks rows instead of
    // sorting.
    const QStringList reset{"",     "Serial",  "Location",   "Type",  "IP", "MAC", "OperationMode",
                            "SSID", "Channel", "SecureMode", "Status"};
    const QList<int> resetWidths{30, 60, 110, 80, 132, 132, 106, 130, 80, 100, 80};
    QTest::newRow("reboot") << Page::kReboot << reset << resetWidths;
    QTest::newRow("restore") << Page::kRestore << reset << resetWidths;
    QTest::newRow("bridge") << Page::kBridge
                            << QStringList{"Serial",     "Location",      "Type",   "IP",
                                           "MAC",        "OperationMode", "SSID",   "Channel",
                                           "SecureMode", "Status",        "Operate"}
                            << QList<int>{60, 100, 80, 132, 132, 96, 130, 80, 90, 70, 70};
    QTest::newRow("upgrade") << Page::kUpgrade
                             << QStringList{"",    "Serial",        "Location", "Type",    "IP",
                                            "MAC", "OperationMode", "SSID",     "Version", "Status"}
                             << QList<int>{30, 60, 120, 80, 132, 132, 106, 140, 140, 80};
}

// Builds each page with three stored devices and compares its columns, row count, row height and
// default page size with the expected values.
void ListPagesTest::columns() {
    QFETCH(Page, page);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, widths);
    ShownListPage shown(page, 3);
    // Watches the model while the refresh below replaces its rows and reports any broken model
    // rule as a QtTest failure.
    QAbstractItemModelTester tester(&shown.Model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    shown.page->RefreshCurrentPage();
    QCOMPARE(shown.Titles(), titles);
    QCOMPARE(shown.Widths(), widths);
    QCOMPARE(shown.Model().rowCount(), 3);
    QCOMPARE(shown.page->Grid().verticalHeader()->defaultSectionSize(), 48);
    QCOMPARE(shown.page->PageSizeBox().currentText(), QStringLiteral("30"));
    // These pages list stored devices only.
    QVERIFY(shown.engine.FoundQueries().empty());
    QVERIFY(shown.page->SearchButton().isHidden());
}

// Makes one data row per sortable column, named like "management column 3", so a failing column is
// named in the output.
void ListPagesTest::headerSortKeys_data() {
    QTest::addColumn<Page>("page");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");  // -1: the header does nothing

    const struct {
        const char* name;
        Page page;
        // One entry per column in the page's column order: a store sort key, -1 for a header that
        // does nothing, or -2 for the check column.
        std::vector<int> keys;  // per column
    } pages[] = {
        {"management", Page::kManagement, {-1, 2, 3, 1, 0, 4, 5, 6, 7, 8, -1}},
        {"reboot", Page::kReboot, {-2, -1, 2, 3, 1, 0, 4, 5, 6, 7, -1}},
        {"restore", Page::kRestore, {-2, -1, 2, 3, 1, 0, 4, 5, 6, 7, -1}},
        {"bridge", Page::kBridge, {-1, 2, 3, 1, 0, 4, 5, 6, 7, 13, -1}},
        {"upgrade", Page::kUpgrade, {-2, -1, 2, 3, 1, 0, 4, 5, 9, -1}},
    };
    // Columns marked -2 give no row at all, so the reboot, restore and upgrade pages test one
    // column fewer than they have.
    for (const auto& entry : pages) {
        for (std::size_t column = 0; column < entry.keys.size(); ++column) {
            // -2 marks the check column, whose header ticks rows instead (another test).
            if (entry.keys[column] == -2)
                continue;
            QTest::newRow(qPrintable(QStringLiteral("%1 column %2").arg(entry.name).arg(column)))
                << entry.page << static_cast<int>(column) << entry.keys[column];
        }
    }
}

// The store query log shows what the page asked for, so the test checks the request and not the
// order of the rows.
void ListPagesTest::headerSortKeys() {
    QFETCH(Page, page);
    QFETCH(int, column);
    QFETCH(int, key);
    ShownListPage shown(page, 3);
    QVERIFY(QTest::qWaitForWindowExposed(shown.page.get()));
    // Moving to page 2 first lets the test show that a header click starts again at page 1; with
    // three devices and 30 rows a page, page 2 is already past the end.
    shown.page->GoToPage(2);
    // Counted after GoToPage so that only the queries caused by the header click are compared.
    const std::size_t before = shown.store.queries.size();

    shown.ClickHeader(column);
    // Headers without a key must cause no query at all, not even one with the old key.
    if (key < 0) {
        QCOMPARE(shown.store.queries.size(), before);
        return;
    }
    QCOMPARE(shown.store.queries.size(), before + 1);
    QCOMPARE(shown.store.queries.back().sort_key, key);
    QCOMPARE(shown.store.queries.back().page, 1);
    // The first header click sorts ascending, the next one descending.
    QCOMPARE(shown.store.queries.back().ascending, true);
    QCOMPARE(shown.Model().SortMarkColumn(), column);
    shown.ClickHeader(column);
    QCOMPARE(shown.store.queries.back().ascending, false);
    // Refreshes keep the column and the direction.
    shown.page->RefreshCurrentPage();
    QCOMPARE(shown.store.queries.back().sort_key, key);
    QCOMPARE(shown.store.queries.back().ascending, false);
}

// The IP column is at 3 on pages without a check column and at 4 on pages with one; pagerId is the
// identifier the page gives the host for its pager.
void ListPagesTest::firstRefreshIsDescendingByAddress_data() {
    QTest::addColumn<Page>("page");
    QTest::addColumn<int>("ipColumn");
    QTest::addColumn<int>("pagerId");
    QTest::newRow("management") << Page::kManagement << 3 << 134;
    QTest::newRow("bridge") << Page::kBridge << 3 << 135;
    QTest::newRow("reboot") << Page::kReboot << 4 << 136;
    QTest::newRow("upgrade") << Page::kUpgrade << 4 << 137;
    QTest::newRow("restore") << Page::kRestore << 4 << 138;
}

void ListPagesTest::firstRefreshIsDescendingByAddress() {
    QFETCH(Page, page);
    QFETCH(int, ipColumn);
    QFETCH(int, pagerId);
    ShownListPage shown(page, 3);
    // Building the page has already connected exactly one pager to the host, before any refresh.
    QCOMPARE(shown.host.connected_pagers, std::vector<int>{pagerId});
    QCOMPARE(shown.page->Pager().NotifyIdentifier(), pagerId);
    shown.page->RefreshCurrentPage();
    // With no header clicked, the first query sorts by address, descending, 30 rows a page.
    QCOMPARE(shown.store.queries.back().sort_key, int{brelvo::core::kSortIp});
    QCOMPARE(shown.store.queries.back().ascending, false);
    QCOMPARE(shown.store.queries.back().page_size, 30);
    QCOMPARE(shown.page->SortColumn(), ipColumn);
    QCOMPARE(shown.Model().CellText(0, ipColumn), QStringLiteral("192.168.1.1"));
    // The count comes from the store's online_count; all three devices made by MakeDevice have a
    // nonzero status, so it reads 3.
    QCOMPARE(shown.page->CountText().text(), QStringLiteral("Online device count:3"));
}

void ListPagesTest::checkColumnOnlyWhereThePageTicks_data() {
    QTest::addColumn<Page>("page");
    QTest::addColumn<bool>("ticks");
    QTest::newRow("management") << Page::kManagement << false;
    QTest::newRow("bridge") << Page::kBridge << false;
    QTest::newRow("reboot") << Page::kReboot << true;
    QTest::newRow("restore") << Page::kRestore << true;
    QTest::newRow("upgrade") << Page::kUpgrade << true;
}

// On pages with a check column, the header click ticks or clears every row and a click in a cell
// ticks only that row.
void ListPagesTest::checkColumnOnlyWhereThePageTicks() {
    QFETCH(Page, page);
    QFETCH(bool, ticks);
    ShownListPage shown(page, 3);
    QVERIFY(QTest::qWaitForWindowExposed(shown.page.get()));
    shown.page->RefreshCurrentPage();
    if (!ticks) {
        QCOMPARE(shown.Model().CheckColumn(), -1);
        return;
    }
    // The check column is always the first one on the pages that have it.
    QCOMPARE(shown.Model().CheckColumn(), 0);
    // First header click ticks all three rows; the second clears them all again.
    shown.ClickHeader(0);
    QCOMPARE(shown.Model().CheckedRows(), (std::vector<int>{0, 1, 2}));
    shown.ClickHeader(0);
    QVERIFY(shown.Model().CheckedRows().empty());
    // Clicks the centre of row 2's check cell as the view draws it, so the click goes through the
    // view's own mouse handling.
    const QPoint cell = shown.page->Grid().visualRect(shown.Model().index(2, 0)).center();
    QTest::mouseClick(shown.page->Grid().viewport(), Qt::LeftButton, Qt::NoModifier, cell);
    QCOMPARE(shown.Model().CheckedRows(), std::vector<int>{2});
    // Rows() turns each grid row into a tick flag and a target, which is what the page's action
    // acts on.
    const auto rows = shown.page->Rows();
    QCOMPARE(rows.size(), std::size_t{3});
    QVERIFY(rows[2].ticked);
    // Row 2 was made by MakeDevice(2), so its target MAC ends in 00:02 and its type is
    // MakeDevice's default of 1.
    QCOMPARE(brelvo::core::TargetMac(rows[2].target), std::string("00:1a:2b:00:00:02"));
    QCOMPARE(brelvo::core::ModelText(static_cast<uint32_t>(rows[2].target.type)),
             std::string("NV-101"));
}

void ListPagesTest::statusColumnInTheOnlineColour_data() {
    QTest::addColumn<Page>("page");
    QTest::addColumn<int>("statusColumn");
    QTest::newRow("reboot") << Page::kReboot << 10;
    QTest::newRow("restore") << Page::kRestore << 10;
    QTest::newRow("bridge") << Page::kBridge << 9;
    QTest::newRow("upgrade") << Page::kUpgrade << 9;
}

// Only the Status cell takes the theme's online colour; the column to its left keeps the plain
// grid text colour.
void ListPagesTest::statusColumnInTheOnlineColour() {
    QFETCH(Page, page);
    QFETCH(int, statusColumn);
    // Built with no devices; the one device is added afterwards with a restarting status and then
    // picked up by the refresh.
    ShownListPage shown(page, 0);
    auto device = MakeDevice(0);
    device.ap_status = brelvo::core::kStatusRestarting;
    shown.store.devices.push_back(device);
    shown.page->RefreshCurrentPage();
    QCOMPARE(shown.Model().CellText(0, statusColumn), QStringLiteral("Restarting"));
    // Reads the foreground colour the model gives a row 0 cell in the given column.
    const auto colour = [&shown](int column) {
        return shown.Model()
            .data(shown.Model().index(0, column), Qt::ForegroundRole)
            .value<QColor>();
    };
    QCOMPARE(colour(statusColumn), brelvo::gui::ToQColor(shown.theme.settings.text_online_color));
    QCOMPARE(colour(statusColumn - 1), brelvo::gui::ToQColor(shown.theme.settings.grid_text_color));
}

// Forty stored devices at 30 rows a page make two pages, the second with 40 - 30 = 10 rows.
void ListPagesTest::managementSerialOnPageTwo() {
    ShownListPage shown(Page::kManagement, 40);
    shown.page->GoToPage(2);
    QCOMPARE(shown.Model().rowCount(), 10);
    // Serial numbers continue across pages: the first row on page two is number 30 + 1 = 31.
    QCOMPARE(shown.Model().CellText(0, kManagementSerial), QStringLiteral("31"));
    // MakeDevice leaves power and secure mode at their zero values, which the cells show as "0"
    // and "Disable".
    QCOMPARE(shown.Model().CellText(0, kManagementPower), QStringLiteral("0"));
    QCOMPARE(shown.Model().CellText(0, kManagementSecureMode), QStringLiteral("Disable"));
    QCOMPARE(shown.page->Pager().CurrentNumber(), 2);
    // A page beyond the last one lists nothing, and the pager shows page 1.
    shown.page->GoToPage(5);
    QCOMPARE(shown.Model().rowCount(), 0);
    // The page still remembers page 5 as its current page, even though the pager shows 1.
    QCOMPARE(shown.page->Pager().CurrentNumber(), 1);
    QCOMPARE(shown.page->CurrentPage(), 5);
}

// The management and bridge lists draw a picture in the Operate column; the reboot, restore and
// upgrade pages act through one button with its own caption.
void ListPagesTest::operatePicturesAndActionButtons() {
    ShownListPage management(Page::kManagement, 1);
    management.page->RefreshCurrentPage();
    // Picture index 0, and the decoration role really returns an image for it.
    QCOMPARE(management.Model().CellImage(0, kOperate), 0);
    QVERIFY(!management.Model()
                 .data(management.Model().index(0, kOperate), Qt::DecorationRole)
                 .isNull());

    ShownListPage bridge(Page::kBridge, 1);
    bridge.page->RefreshCurrentPage();
    QCOMPARE(bridge.Model().CellImage(0, kOperate), 0);

    ShownListPage reboot(Page::kReboot, 1);
    // The downcast holds because the enum built this page as CRebootDlg, which the reset tests
    // keep in a CResetListPage pointer.
    QCOMPARE(static_cast<CResetListPage&>(*reboot.page).ActionButton().text(),
             QStringLiteral("Reboot"));
    ShownListPage restore(Page::kRestore, 1);
    QCOMPARE(static_cast<CResetListPage&>(*restore.page).ActionButton().text(),
             QStringLiteral("Restore"));
    ShownListPage upgrade(Page::kUpgrade, 1);
    QCOMPARE(static_cast<CUpgradeDlg&>(*upgrade.page).UpgradeButton().text(),
             QStringLiteral("Upgrade"));
}

// Builds the application QtTest needs for widgets and runs every private slot as a test.
QTEST_MAIN(ListPagesTest)
#include "list_pages_test.moc"
