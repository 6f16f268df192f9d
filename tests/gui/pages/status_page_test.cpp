// The status page: its first refresh, sorting, paging with the found-only rows, serial numbers,
// renaming in place, the web page cell, the 30-second search and the three batch actions with
// their pop-ups and what reaches the engine.
#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <string>
#include <vector>

#include "core/protocol/packet.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_multi_pages.h"
#include "gui/controls/ct_picture.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/device_grid.h"
#include "gui/controls/ip_address_edit.h"
#include "gui/controls/theme_qt.h"
#include "gui/views/set_bridge_popup.h"
#include "gui/views/set_ip_popup.h"
#include "gui/views/slotwise_popup.h"
#include "gui/views/status_page.h"
#include "modal_handler.h"
#include "page_fakes.h"
#include "test_bytes.h"

using brelvo::gui::CBridgeSetMultiDlg;
using brelvo::gui::CIpsetMutilDlg;
using brelvo::gui::CSlotwiseSetMultiDlg;
using brelvo::gui::CStatusDlg;
using brelvo::test::Hex;
using brelvo::test::MakeDevice;
using brelvo::test::ModalHandler;
using brelvo::test::PageFixture;
using brelvo::test::PressOk;

namespace {

// The status list's columns, in the order the window shows them.
enum StatusColumn {
    // Fourteen columns in display order; kColumnCount ends up as 14 and is checked against the
    // model's columnCount, so adding or moving a column means updating this list.
    kCheck,
    kSerial,
    kLocation,
    kType,
    kIp,
    kMac,
    kOperationMode,
    kSsid,
    kChannel,
    kVersion,
    kTransparentBridge,
    kSlotwise,
    kTime,
    kOperate,
    kColumnCount,
};

// Opened web pages, through the system's handler for "http".
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Every URL handed to Open, in the order received. Tests compare the whole list, so an empty
    // list means no web page was opened.
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this handler by its slot name, so Open must stay a slot and the class
    // needs Q_OBJECT and the moc include at the end of the file.
    void Open(const QUrl& url) { opened << url; }
};

// A status page built on the fixture's services and shown at once, with helpers that click cells
// and headers the way a user would and a direct Tick that skips the mouse.
struct ShownStatusPage : PageFixture {
    // Built from the fixture's services with no parent. The PageFixture base is constructed first,
    // so services already exist when the page is made.
    CStatusDlg page{services, nullptr};

    // Stored devices go in before show(), but nothing is queried yet. Tests call
    // RefreshCurrentPage themselves, as the host would.
    explicit ShownStatusPage(int storedDevices = 0) {
        for (int i = 0; i < storedDevices; ++i)
            store.devices.push_back(MakeDevice(i));
        page.show();
    }
    // The grid's own model. Tests read cells, checks and row kinds through it instead of through
    // the view.
    brelvo::gui::DeviceGridModel& Model() { return page.Grid().Model(); }
    // visualRect only gives a real position once the view is laid out. Tests that click therefore
    // wait for the window to be exposed first.
    QPoint CellCentre(int row, int column) {
        return page.Grid().visualRect(Model().index(row, column)).center();
    }
    // Sends a real press and release to the viewport, so delegates, editors and click handlers all
    // run as they would for a user.
    void Click(int row, int column) {
        QTest::mouseClick(page.Grid().viewport(), Qt::LeftButton, Qt::NoModifier,
                          CellCentre(row, column));
    }
    // The x value is the middle of the section in viewport coordinates. For example, a section
    // starting at 30 that is 102 wide gives x = 81. The y value is half the header's height.
    void ClickHeader(int column) {
        QHeaderView* header = page.Grid().horizontalHeader();
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, header->height() / 2));
    }
    // Sets the check state straight on the model, with no click, so tests that only need ticked
    // rows do not have to wait for the window.
    void Tick(int row) { Model().SetChecked(row, true); }
};

}  // namespace

// One slot per behaviour. Each test builds its own ShownStatusPage, so no state carries over
// between tests apart from the process-wide URL handler, which the tests remove again.
class StatusDlgTest : public QObject {
    Q_OBJECT

private slots:
    void firstRefreshSortsByAddressHighestFirst();
    void headerClicksReverseTheDirection();
    void checkHeaderTicksEveryRow();
    void foundRowsOnlyOnTheLastPage();
    void failedQueryStillListsFoundDevices();
    void serialNumbersCountOnAcrossPages();
    void rename_data();
    void rename();
    void refreshWhileRenamingKeepsTheTyping();
    void grayRowsCannotBeRenamedOrOpened();
    void webPageCellOpensTheDeviceAddress();
    void searchRunsThirtyTicks();
    void searchStopsOnTheButton();
    void typingInTheSearchBoxFilters();
    void actionsWithoutTicksWarn_data();
    void actionsWithoutTicksWarn();
    void setIpRangeReachesTheEngine();
    void setIpSingleDeviceTakesTheStartAddress();
    void setIpCancelSendsNothing();
    void setBridgeSkipsDevicesWithoutTheSwitch();
    void slotwiseSendsOnlyTheTdmaByte();
    void actionsTakeTheRowsDevicesNotTheirCellTexts();
};

// Checks what the page looks like before and after the first refresh: it is hooked to the host, it
// does not query on its own, and then it fills one page of 30 from 45 stored devices, sorted by
// address with the highest first.
void StatusDlgTest::firstRefreshSortsByAddressHighestFirst() {
    // QAbstractItemModelTester watches every change the model reports from here on and turns any
    // broken model rule into a test failure.
    ShownStatusPage shown(45);
    QAbstractItemModelTester tester(&shown.Model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(shown.host.connected_pagers, std::vector<int>{brelvo::gui::kPageStatus});
    QCOMPARE(shown.page.Pager().NotifyIdentifier(), int{brelvo::gui::kPageStatus});
    // The page does not query the store by itself; the host's first refresh fills it.
    QVERIFY(shown.store.queries.empty());
    // Before any refresh the count reads 0, even though 45 devices are stored.
    QCOMPARE(shown.page.CountText().text(), QStringLiteral("Online device count:0"));
    // The box offers four page sizes and starts on 30, which sets the size of the first query.
    QCOMPARE(shown.page.PageSizeBox().currentText(), QStringLiteral("30"));
    QCOMPARE(shown.page.PageSizeBox().count(), 4);

    shown.page.RefreshCurrentPage();
    QCOMPARE(shown.store.queries.size(), std::size_t{1});
    const auto& query = shown.store.queries.back();
    QCOMPARE(query.sort_key, int{brelvo::core::kSortIp});
    QCOMPARE(query.ascending, false);
    QCOMPARE(query.page_size, 30);
    QCOMPARE(query.page, 1);
    // 45 devices at 30 per page fill the first page completely, while the count text shows the
    // full 45.
    QCOMPARE(shown.Model().rowCount(), 30);
    QCOMPARE(shown.Model().SortMarkColumn(), int{kIp});
    QCOMPARE(shown.Model().SortMarkAscending(), false);
    QCOMPARE(shown.page.CountText().text(), QStringLiteral("Online device count:45"));
    QCOMPARE(shown.Model().columnCount(), int{kColumnCount});
    QCOMPARE(shown.Model().ColumnWidth(kIp), 102);
    QCOMPARE(shown.Model().headerData(kTransparentBridge, Qt::Horizontal).toString(),
             QStringLiteral("Transparent bridge"));
    // The fake store is expected to return MakeDevice(0) first. Its address ends in .1, and
    // RowData 1 marks a stored row, against 10 for a found-only row.
    QCOMPARE(shown.Model().CellText(0, kIp), QStringLiteral("192.168.1.1"));
    QCOMPARE(shown.Model().RowData(0), 1);
    QCOMPARE(shown.Model().CellImage(0, kOperate), 0);
    QCOMPARE(shown.page.Grid().verticalHeader()->defaultSectionSize(), 48);
}

// Clicks on sortable headers change the store query. Serial and Operate headers leave it alone.
void StatusDlgTest::headerClicksReverseTheDirection() {
    ShownStatusPage shown(3);
    // Header clicks need real geometry, so the test waits for the window to be exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&shown.page));
    shown.page.RefreshCurrentPage();
    shown.page.GoToPage(1);

    // The first refresh sorted by IP descending. Across this sequence of IP, Location and Time,
    // each click flips the direction: false to true, then false, then true.
    shown.ClickHeader(kIp);
    QCOMPARE(shown.store.queries.back().sort_key, int{brelvo::core::kSortIp});
    QCOMPARE(shown.store.queries.back().ascending, true);
    QCOMPARE(shown.store.queries.back().page, 1);

    shown.ClickHeader(kLocation);
    QCOMPARE(shown.store.queries.back().sort_key, int{brelvo::core::kSortName});
    QCOMPARE(shown.store.queries.back().ascending, false);

    shown.ClickHeader(kTime);
    QCOMPARE(shown.store.queries.back().sort_key, int{brelvo::core::kSortUptime});
    QCOMPARE(shown.store.queries.back().ascending, true);
    // Refreshes keep the direction of the last click.
    shown.page.RefreshCurrentPage();
    QCOMPARE(shown.store.queries.back().sort_key, int{brelvo::core::kSortUptime});
    QCOMPARE(shown.store.queries.back().ascending, true);

    // Serial and Operate headers do nothing.
    const std::size_t before = shown.store.queries.size();
    shown.ClickHeader(kSerial);
    shown.ClickHeader(kOperate);
    QCOMPARE(shown.store.queries.size(), before);
}

// The check header ticks or clears every visible row, a cell click toggles one row, and a refill
// drops all ticks.
void StatusDlgTest::checkHeaderTicksEveryRow() {
    ShownStatusPage shown(3);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.page));
    shown.page.RefreshCurrentPage();
    // With three rows, one header click ticks rows 0, 1 and 2 and marks the header as checked. A
    // second click clears all three.
    shown.ClickHeader(kCheck);
    QCOMPARE(shown.Model().CheckedRows(), (std::vector<int>{0, 1, 2}));
    QVERIFY(shown.Model().IsHeaderChecked());
    shown.ClickHeader(kCheck);
    QVERIFY(shown.Model().CheckedRows().empty());

    shown.Click(1, kCheck);
    QCOMPARE(shown.Model().CheckedRows(), std::vector<int>{1});
    shown.Click(1, kCheck);
    QVERIFY(shown.Model().CheckedRows().empty());

    // A refill clears every tick, the header's too.
    shown.ClickHeader(kCheck);
    shown.page.RefreshCurrentPage();
    QVERIFY(shown.Model().CheckedRows().empty());
    QVERIFY(!shown.Model().IsHeaderChecked());
}

// Found-only devices from the engine are added only after the last stored row. They fill the space
// left on the last page, and their serial numbers carry on from the stored ones.
void StatusDlgTest::foundRowsOnlyOnTheLastPage() {
    ShownStatusPage shown(45);
    // Twenty found devices numbered 100 to 119, all marked as found only. The first one is made
    // with an empty third argument.
    for (int i = 0; i < 20; ++i)
        shown.engine.found.push_back(MakeDevice(100 + i, 1, i == 0 ? "" : "found"));
    for (auto& device : shown.engine.found)
        device.ap_status = brelvo::core::kStatusFoundOnly;

    // Page 1 is fully taken by stored devices 1 to 30, so the engine is not asked for found
    // devices.
    shown.page.RefreshCurrentPage();
    QCOMPARE(shown.Model().rowCount(), 30);
    QVERIFY(shown.engine.FoundQueries().empty());

    // Page 2 holds stored devices 31 to 45, which is 15 rows. The engine is asked once, with first
    // = 15, the 30 − 15 rows still free, and the page is topped up to 30.
    shown.page.GoToPage(2);
    QCOMPARE(shown.store.queries.back().page, 2);
    QCOMPARE(shown.engine.FoundQueries().size(), std::size_t{1});
    QCOMPARE(shown.engine.FoundQueries().back().first, std::size_t{15});
    QCOMPARE(shown.Model().rowCount(), 30);
    // Serial numbers continue across pages: (2 − 1) × 30 + 1 = 31 for the first row of page 2.
    QCOMPARE(shown.Model().CellText(0, kSerial), QStringLiteral("31"));
    // Row 14 is the last stored device and row 15 the first found one, so RowData moves from 1 to
    // 10 right at the boundary.
    QCOMPARE(shown.Model().RowData(14), 1);
    QCOMPARE(shown.Model().RowData(15), 10);
    // Found rows are drawn in the theme's text_unline_color and have no web page image (−1 instead
    // of 0).
    const QColor gray = brelvo::gui::ToQColor(shown.theme.settings.text_unline_color);
    QCOMPARE(shown.Model().data(shown.Model().index(15, kIp), Qt::ForegroundRole).value<QColor>(),
             gray);
    // The serial numbers go on from 45, so the first found row is 46.
    QCOMPARE(shown.Model().CellText(15, kSerial), QStringLiteral("46"));
    QCOMPARE(shown.Model().CellImage(15, kOperate), -1);
    // The first found device has no SSID yet: it shows its address but no name.
    QCOMPARE(shown.Model().CellText(15, kIp), QStringLiteral("192.168.1.101"));
    QVERIFY(shown.Model().CellText(15, kLocation).isEmpty());
    QCOMPARE(shown.Model().CellText(16, kLocation), QStringLiteral("tower-101"));

    // Going back to page 1 does not ask for found devices again, and no row there has the
    // found-only kind.
    shown.page.GoToPage(1);
    QCOMPARE(shown.Model().rowCount(), 30);
    QCOMPARE(shown.engine.FoundQueries().size(), std::size_t{1});
    for (int row = 0; row < 30; ++row)
        QVERIFY(shown.Model().RowData(row) != 10);
}

// When the store query fails, the page still lists the engine's found devices, but the online
// count is not updated from the store.
void StatusDlgTest::failedQueryStillListsFoundDevices() {
    ShownStatusPage shown(5);
    shown.store.fail_queries = true;
    shown.engine.found.push_back(MakeDevice(7));
    shown.page.RefreshCurrentPage();
    // Five devices are stored, but the failed query contributes none of them. The one row is the
    // found device, and the count stays at 0.
    QCOMPARE(shown.Model().rowCount(), 1);
    QCOMPARE(shown.Model().RowData(0), 10);
    QCOMPARE(shown.page.CountText().text(), QStringLiteral("Online device count:0"));
}

// Changing the page size alone triggers a refresh from page 1. Serial numbers then follow the new
// size.
void StatusDlgTest::serialNumbersCountOnAcrossPages() {
    ShownStatusPage shown(50);
    // Index 0 in the page size box is 15 per page, as the following check on the query confirms.
    shown.page.PageSizeBox().setCurrentIndex(0);  // 15 a page, refreshed from page 1
    QCOMPARE(shown.store.queries.back().page_size, 15);
    QCOMPARE(shown.store.queries.back().page, 1);
    // Page 3 at 15 per page covers devices 31 to 45: (3 − 1) × 15 + 1 = 31 and 31 + 14 = 45.
    shown.page.GoToPage(3);
    QCOMPARE(shown.Model().CellText(0, kSerial), QStringLiteral("31"));
    QCOMPARE(shown.Model().CellText(14, kSerial), QStringLiteral("45"));
    QCOMPARE(shown.page.Pager().CurrentNumber(), 3);
}

// Each row gives the device model number, the text typed into Location, what the cell should show
// afterwards, any warning text, and the exact set-name payload. An empty payload means nothing may
// be sent.
void StatusDlgTest::rename_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");       // the Location cell afterwards
    QTest::addColumn<QString>("warning");     // the warning box's text, if one appears
    QTest::addColumn<QByteArray>("payload");  // request 8, empty for none

    // Warning text for the strict models 4, 17, 261 and 276. It must match the page's box word for
    // word.
    const QString strict = QStringLiteral(
        "Device name maximum allowed 32 bytes, only support combination of Chinese, lowercase "
        "letters, 0-9 numbers");
    // Warning text for the loose rule used by model 1.
    const QString loose = QStringLiteral(
        "Device name maximum allowed 32 bytes, only support combination of Chinese, ASCII "
        "characters");
    // Turns a Hex byte vector into a QByteArray, so a mismatch in QCOMPARE prints both payloads.
    const auto bytes = [](const std::vector<uint8_t>& payload) {
        return QByteArray(reinterpret_cast<const char*>(payload.data()),
                          static_cast<qsizetype>(payload.size()));
    };

    // Typing the same name back or clearing the cell leaves "tower-1" and sends nothing. Clearing
    // restores the old name rather than sending an empty one.
    QTest::newRow("same text sends nothing") << 1 << "tower-1"
                                             << "tower-1" << QString() << QByteArray();
    QTest::newRow("empty text restores") << 1 << ""
                                         << "tower-1" << QString() << QByteArray();
    // The payload is a 32-byte field, padded with zeros, followed by one length byte. For "north
    // mast" that byte is 0x0a, which is 10 characters.
    QTest::newRow("loose rule accepts a space")
        << 1 << "north mast"
        << "north mast" << QString()
        << bytes(Hex("6e 6f 72 74 68 20 6d 61 73 74 00 00 00 00 00 00"
                     "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 0a"));
    // Each strict model is checked twice: once where the space is refused with a warning and the
    // old name kept, and once with lowercase letters and digits, which are sent with a length byte
    // of 5.
    for (const int type : {4, 17, 261, 276}) {
        QTest::newRow(qPrintable(QStringLiteral("strict type %1 refuses a space").arg(type)))
            << type << "north mast"
            << "tower-1" << strict << QByteArray();
        QTest::newRow(qPrintable(QStringLiteral("strict type %1 accepts").arg(type)))
            << type << "mast2"
            << "mast2" << QString()
            << bytes(Hex("6d 61 73 74 32 00 00 00 00 00 00 00 00 00 00 00"
                         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 05"));
    }
    // Under the loose rule a letter outside ASCII is refused and the cell goes back to the old
    // name.
    QTest::newRow("loose rule refuses a non-ASCII letter")
        << 1 << QStringLiteral("mast\u00e9") << "tower-1" << loose << QByteArray();
    // Two Chinese characters: UTF-8 on the wire, the length byte counting bytes.
    QTest::newRow("chinese name") << 1 << QStringLiteral("\u5317\u5854")
                                  << QStringLiteral("\u5317\u5854") << QString()
                                  << bytes(
                                         Hex("e5 8c 97 e5 a1 94 00 00 00 00 00 00 00 00 00 00"
                                             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 06"));
}

// Renames row 1 in place through the real editor. Row 0 must stay untouched.
void StatusDlgTest::rename() {
    QFETCH(int, type);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, warning);
    QFETCH(QByteArray, payload);

    // Two devices of the given model. Row 1, made from MakeDevice(1), is the one edited, which is
    // why the request goes to the .2 address and the :01 MAC.
    ShownStatusPage page;
    page.store.devices.push_back(MakeDevice(0, static_cast<uint16_t>(type)));
    page.store.devices.push_back(MakeDevice(1, static_cast<uint16_t>(type)));
    QVERIFY(QTest::qWaitForWindowExposed(&page.page));
    page.page.RefreshCurrentPage();
    const std::size_t queriesBefore = page.store.queries.size();

    // One click on a Location cell of a stored row opens an editor. The editor is a QLineEdit that
    // takes focus, which is how the test finds it.
    page.Click(1, kLocation);
    QVERIFY(page.page.Grid().IsEditing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    // Selecting everything first makes insert replace the old name instead of adding to it. Delete
    // on the selection leaves the cell empty.
    editor->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        editor->insert(typed);

    QString boxText;
    // The handler is installed before Return, because a warning box is modal and would otherwise
    // block the key press from returning.
    ModalHandler boxes([&boxText](QWidget* modal) { boxText = PressOk(modal); });
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor closes and any warning box appears through the event loop, so both checks poll.
    QTRY_VERIFY(!page.page.Grid().IsEditing());
    if (!warning.isEmpty())
        QTRY_VERIFY(boxes.Ran());
    QCOMPARE(boxText, warning);
    QCOMPARE(page.Model().CellText(1, kLocation), shown);
    QCOMPARE(page.Model().CellText(0, kLocation), QStringLiteral("tower-0"));

    // Sending happens on worker threads, so Sent() is read only after they have finished.
    page.page.WaitForWorkers();
    const auto sent = page.engine.Sent();
    // When nothing is sent, no refresh is scheduled either.
    if (payload.isEmpty()) {
        QVERIFY(sent.empty());
        QVERIFY(!page.page.RefreshTimer().isActive());
        return;
    }
    QCOMPARE(sent.size(), std::size_t{1});
    QCOMPARE(sent[0].message, uint16_t{brelvo::core::kMsgSetName});
    QCOMPARE(sent[0].ip, std::string("192.168.1.2"));
    QCOMPARE(sent[0].mac, std::string("00:1a:2b:00:00:01"));
    // Set-name requests are sent with retransmit on and go to the device's current address and
    // MAC.
    QVERIFY(sent[0].retransmit);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(sent[0].payload.data()),
                        static_cast<qsizetype>(sent[0].payload.size())),
             payload);
    // One refresh two seconds later.
    QVERIFY(page.page.RefreshTimer().isActive());
    // A sent rename schedules one refresh after 2000 ms. The test calls the timer's handler
    // directly instead of waiting, then checks that it ran one query and did not restart.
    QCOMPARE(page.page.RefreshTimer().interval(), 2000);
    page.page.OnRefreshTimer();
    QVERIFY(!page.page.RefreshTimer().isActive());
    QCOMPARE(page.store.queries.size(), queriesBefore + 1);
}

// Refresh requests that arrive while a Location editor is open are held back. The typed text
// survives, and one refresh runs after the rename is committed.
void StatusDlgTest::refreshWhileRenamingKeepsTheTyping() {
    ShownStatusPage page(2);
    QVERIFY(QTest::qWaitForWindowExposed(&page.page));
    page.page.RefreshCurrentPage();
    page.Click(1, kLocation);
    QVERIFY(page.page.Grid().IsEditing());
    // QPointer becomes null if the editor is deleted, so the later checks catch a refresh that
    // rebuilt the cell and destroyed the editor.
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    editor->selectAll();
    editor->insert(QStringLiteral("north"));

    // The page host's refresh and a search tick's both wait while the cell is open.
    const std::size_t queriesBefore = page.store.queries.size();
    // The stored name of device 0 is changed behind the page's back. The held refresh will show it
    // later, proving that the refresh really ran afterwards.
    brelvo::core::WriteTextField(page.store.devices[0].ap_name, page.store.devices[0].ap_name_len,
                                 "tower-0 moved");
    // Both paths are tried: the host's refresh and the call a search tick makes. Neither reaches
    // the store while editing.
    page.page.RefreshCurrentPage();
    page.page.RefreshList(1, page.page.SortAscending(), page.page.SortColumn(),
                          page.page.SearchText());
    QVERIFY(page.page.Grid().IsEditing());
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->text(), QStringLiteral("north"));
    QCOMPARE(page.store.queries.size(), queriesBefore);
    // Typing still works after the held refreshes, so the editor kept both its focus and its
    // content.
    QTest::keyClicks(editor, QStringLiteral("-mast"));
    QCOMPARE(editor->text(), QStringLiteral("north-mast"));

    // Once the cell closes, the rename goes out and the held refresh runs, once.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!page.page.Grid().IsEditing());
    // The held refresh runs once the cell closes. That is one query, and row 0 now shows the
    // changed stored name.
    QTRY_COMPARE(page.store.queries.size(), queriesBefore + 1);
    QCOMPARE(page.Model().CellText(0, kLocation), QStringLiteral("tower-0 moved"));
    page.page.WaitForWorkers();
    const auto sent = page.engine.Sent();
    QCOMPARE(sent.size(), std::size_t{1});
    QCOMPARE(sent[0].message, uint16_t{brelvo::core::kMsgSetName});
    const std::string payload(sent[0].payload.begin(), sent[0].payload.end());
    QVERIFY(payload.find("north-mast") != std::string::npos);
    // After a short wait the count is still one extra query, so the held refresh is not replayed a
    // second time.
    QTest::qWait(20);
    QCOMPARE(page.store.queries.size(), queriesBefore + 1);
}

// A found-only row, with RowData 10, neither opens a rename editor nor opens a web page when
// clicked.
void StatusDlgTest::grayRowsCannotBeRenamedOrOpened() {
    ShownStatusPage shown;
    shown.engine.found.push_back(MakeDevice(3));
    QVERIFY(QTest::qWaitForWindowExposed(&shown.page));
    shown.page.RefreshCurrentPage();
    QCOMPARE(shown.Model().RowData(0), 10);

    UrlRecorder urls;
    // Every "http" URL is routed to the recorder, so no browser starts. The handler is
    // process-wide and is removed again at the end of the test.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &urls, "Open");
    shown.Click(0, kLocation);
    QVERIFY(!shown.page.Grid().IsEditing());
    shown.Click(0, kOperate);
    QVERIFY(urls.opened.isEmpty());
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void StatusDlgTest::webPageCellOpensTheDeviceAddress() {
    ShownStatusPage shown;
    auto device = MakeDevice(0);
    const uint8_t ip[4] = {192, 168, 0, 254};
    std::memcpy(device.ip, ip, 4);
    shown.store.devices.push_back(device);
    QVERIFY(QTest::qWaitForWindowExposed(&shown.page));
    shown.page.RefreshCurrentPage();

    UrlRecorder urls;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &urls, "Open");
    shown.Click(0, kOperate);
    // The handler is removed before the comparison, so a failing QCOMPARE cannot leave it
    // registered for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(urls.opened, QList<QUrl>{QUrl(QStringLiteral("http://192.168.0.254"))});
}

// Search runs for 30 one-second ticks. The page is locked during the run and unlocked when it
// ends, and the host's auto refresh is switched off for the duration.
void StatusDlgTest::searchRunsThirtyTicks() {
    ShownStatusPage shown(2);
    shown.page.SearchBox().setText(QStringLiteral("tower"));
    // Calls recorded before this point are dropped, so the list below holds only what the Search
    // click does.
    shown.engine.Forget();
    const std::size_t queriesBefore = shown.store.queries.size();

    // The click runs the five engine steps in this order, refreshes page 1 with the search text
    // cleared, locks the box, grid and page size, and starts a 1000 ms timer.
    shown.page.SearchButton().click();
    QCOMPARE(shown.engine.Calls(),
             (std::vector<std::string>{"RefreshCaptureDevices", "SendLeaveToFound",
                                       "DropFoundEntries", "PurgeStaleDevices", "SearchDevices"}));
    QVERIFY(shown.page.IsSearching());
    QCOMPARE(shown.store.queries.size(), queriesBefore + 1);
    QCOMPARE(shown.store.queries.back().page, 1);
    QCOMPARE(shown.store.queries.back().search, std::string());
    QVERIFY(shown.page.SearchBox().text().isEmpty());
    QCOMPARE(shown.page.SearchButton().text(), QStringLiteral("Stop"));
    QVERIFY(!shown.page.WaitAnimation().isHidden());
    QVERIFY(!shown.page.SearchBox().isEnabled());
    QVERIFY(!shown.page.Grid().isEnabled());
    QVERIFY(!shown.page.PageSizeBox().isEnabled());
    // The host is told 0 when the search starts and 1 when it ends, and auto refresh is off in
    // between.
    QCOMPARE(shown.host.menu_calls, std::vector<int>{0});
    QVERIFY(!shown.host.auto_refresh);
    QVERIFY(shown.page.SearchTimer().isActive());
    QCOMPARE(shown.page.SearchTimer().interval(), 1000);

    // Ticks 1 to 29: a search and a refresh of page 1 on every third tick.
    std::vector<int> searchTicks;
    // Only every third tick searches and refreshes. Ticks 3 to 27 make nine searches, and the
    // other ticks leave the store untouched.
    for (int tick = 1; tick <= 29; ++tick) {
        const int searchesBefore = shown.engine.CountOf("SearchDevices");
        const std::size_t queries = shown.store.queries.size();
        shown.page.OnSearchTick();
        if (shown.engine.CountOf("SearchDevices") > searchesBefore) {
            searchTicks.push_back(tick);
            QCOMPARE(shown.store.queries.size(), queries + 1);
            QCOMPARE(shown.store.queries.back().page, 1);
        } else {
            QCOMPARE(shown.store.queries.size(), queries);
        }
        QVERIFY(shown.page.IsSearching());
    }
    QCOMPARE(searchTicks, (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27}));

    const std::size_t queries = shown.store.queries.size();
    // The 30th tick ends the run. It refreshes once more but does not search: 1 search from the
    // click plus 9 from the ticks gives 10.
    shown.page.OnSearchTick();  // tick 30
    QVERIFY(!shown.page.IsSearching());
    QVERIFY(!shown.page.SearchTimer().isActive());
    QCOMPARE(shown.engine.CountOf("SearchDevices"), 10);
    QCOMPARE(shown.store.queries.size(), queries + 1);
    QCOMPARE(shown.page.SearchButton().text(), QStringLiteral("Search"));
    QVERIFY(shown.page.WaitAnimation().isHidden());
    QVERIFY(shown.page.SearchBox().isEnabled());
    QVERIFY(shown.page.Grid().isEnabled());
    QVERIFY(shown.page.PageSizeBox().isEnabled());
    QCOMPARE(shown.host.menu_calls, (std::vector<int>{0, 1}));
    QVERIFY(shown.host.auto_refresh);
}

// Pressing the button during a run stops it early with the same cleanup as tick 30. A new run
// counts its ticks from zero again.
void StatusDlgTest::searchStopsOnTheButton() {
    ShownStatusPage shown(2);
    shown.page.SearchButton().click();
    shown.page.OnSearchTick();
    shown.page.SearchButton().click();
    QVERIFY(!shown.page.IsSearching());
    QVERIFY(!shown.page.SearchTimer().isActive());
    QVERIFY(shown.host.auto_refresh);
    QCOMPARE(shown.host.menu_calls, (std::vector<int>{0, 1}));
    // A new search starts its count from the beginning.
    shown.page.SearchButton().click();
    // Forget comes after the restart click, so that click's own SearchDevices call is not counted.
    shown.engine.Forget();
    // If the count had carried on from the stopped run, a search would appear before the third
    // tick of the new run.
    shown.page.OnSearchTick();
    shown.page.OnSearchTick();
    QCOMPARE(shown.engine.CountOf("SearchDevices"), 0);
    shown.page.OnSearchTick();
    QCOMPARE(shown.engine.CountOf("SearchDevices"), 1);
}

// Each keystroke in the search box filters right away, returns to page 1 and passes the same text
// to the engine's found-device query.
void StatusDlgTest::typingInTheSearchBoxFilters() {
    ShownStatusPage shown(3);
    shown.page.GoToPage(2);
    // Typing from page 2 sends the last query with "19" on page 1, so the filter starts from the
    // first page again.
    QTest::keyClicks(&shown.page.SearchBox(), QStringLiteral("19"));
    QCOMPARE(shown.store.queries.back().search, std::string("19"));
    QCOMPARE(shown.store.queries.back().page, 1);
    QCOMPARE(shown.page.SearchText(), QStringLiteral("19"));
    // The text goes to the engine's found devices too.
    shown.engine.found.push_back(MakeDevice(9));
    shown.page.RefreshCurrentPage();
    // The second part of a found query carries the current search text.
    QCOMPARE(shown.engine.FoundQueries().back().second, std::string("19"));
}

// Each row names the button by its index into the buttons array below, the model numbers to store
// and tick, and the exact message text.
void StatusDlgTest::actionsWithoutTicksWarn_data() {
    QTest::addColumn<int>("button");  // 0 Set IP, 1 Set Bridge, 2 Slotwise
    QTest::addColumn<QList<int>>("tickedTypes");
    QTest::addColumn<QString>("message");
    QTest::newRow("set ip, nothing ticked") << 0 << QList<int>{} << "Please select the devices!";
    QTest::newRow("set bridge, nothing ticked")
        << 1 << QList<int>{} << "Please select configurable devices!";
    // Model 4 has no transparent bridge and model 1 no TDMA: their columns read "N/A".
    QTest::newRow("set bridge, only N/A")
        << 1 << QList<int>{4, 4} << "Please select configurable devices!";
    QTest::newRow("slotwise, only N/A")
        << 2 << QList<int>{1} << "Please select configurable devices!";
}

// A warning box appears instead of a pop-up. Nothing is sent and the store is never looked up.
void StatusDlgTest::actionsWithoutTicksWarn() {
    QFETCH(int, button);
    QFETCH(QList<int>, tickedTypes);
    QFETCH(QString, message);

    ShownStatusPage shown;
    // A model 14 device is stored first and never ticked. Only rows 1 and up are ticked, which
    // shows that the page checks ticked rows and not every row that could be configured.
    shown.store.devices.push_back(MakeDevice(50, 14));
    for (int i = 0; i < tickedTypes.size(); ++i)
        shown.store.devices.push_back(MakeDevice(i, static_cast<uint16_t>(tickedTypes[i])));
    shown.page.RefreshCurrentPage();
    for (int row = 1; row <= tickedTypes.size(); ++row)
        shown.Tick(row);

    QString boxText;
    bool wasBox = false;
    // wasBox tells a plain QMessageBox apart from the action's own pop-up, which would also be
    // modal.
    ModalHandler handler([&](QWidget* modal) {
        wasBox = qobject_cast<QMessageBox*>(modal) != nullptr;
        boxText = PressOk(modal);
    });
    brelvo::gui::CTButtonPicture* buttons[] = {
        &shown.page.SetIpButton(), &shown.page.SetBridgeButton(), &shown.page.SlotwiseButton()};
    buttons[button]->click();
    QVERIFY(handler.Ran());
    QVERIFY(wasBox);
    QCOMPARE(boxText, message);
    QVERIFY(shown.engine.Sent().empty());
    QVERIFY(shown.store.device_lookups.empty());
}

// Four rows are ticked, and the typed range assigns new addresses, which are noted and sent. The
// pop-up shows progress and blocks editing while the engine searches.
void StatusDlgTest::setIpRangeReachesTheEngine() {
    ShownStatusPage shown(5);
    shown.page.RefreshCurrentPage();
    for (const int row : {0, 1, 2, 4})
        shown.Tick(row);

    bool sawBothRows = false;
    int leaveNotices = -1;
    int searches = -1;
    ModalHandler handler([&](QWidget* modal) {
        auto* popup = qobject_cast<CIpsetMutilDlg*>(modal);
        QVERIFY(popup != nullptr);
        // With more than one device ticked, the pop-up shows both the end address row and its
        // label.
        sawBothRows = !popup->EndEdit().isHidden() && !popup->EndLabel().isHidden();
        // Filled from the first ticked device.
        QCOMPARE(popup->StartEdit().Text(), QStringLiteral("192.168.1.1"));
        QCOMPARE(popup->MaskEdit().Text(), QStringLiteral("255.255.255.0"));
        QVERIFY(popup->EndEdit().Text().isEmpty());
        popup->StartEdit().SetText(QStringLiteral("192.168.0.254"));
        popup->EndEdit().SetText(QStringLiteral("192.168.1.2"));
        popup->MaskEdit().SetText(QStringLiteral("255.255.0.0"));
        popup->GatewayEdit().SetText(QStringLiteral("192.168.0.1"));
        popup->PrimaryDnsEdit().SetText(QStringLiteral("8.8.8.8"));
        popup->SecondaryDnsEdit().SetText(QStringLiteral("8.8.4.4"));
        // After Save, only Close stays enabled. The loop drives at most 29 progress ticks by hand
        // and stops early if the pop-up closes.
        popup->SaveButton().click();
        QVERIFY(popup->Progress().isVisibleTo(popup));
        QVERIFY(!popup->SaveButton().isEnabled());
        QVERIFY(!popup->CancelButton().isEnabled());
        QVERIFY(popup->CloseButton().isEnabled());
        QVERIFY(!popup->StartEdit().isEnabled());
        QVERIFY(popup->ProgressTimer().isActive());
        for (int tick = 0; tick < 29 && popup->isVisible(); ++tick)
            popup->OnProgressTick();
        // The engine counts are read inside the handler, while the pop-up's run is still going:
        // one leave notice and three searches.
        leaveNotices = shown.engine.CountOf("SendLeaveToFound");
        searches = shown.engine.CountOf("SearchDevices");
    });
    shown.page.SetIpButton().click();
    QVERIFY(handler.Ran());
    QVERIFY(sawBothRows);
    QCOMPARE(leaveNotices, 1);
    QCOMPARE(searches, 3);
    // Only the first ticked device is looked up in the store, to fill the pop-up's start address
    // and mask.
    QCOMPARE(shown.store.device_lookups, std::vector<std::string>{"00:1a:2b:00:00:00"});

    shown.page.WaitForWorkers();
    using brelvo::test::NewIpNote;
    // Each note pairs a device's MAC and current address with its new one, in the order of the
    // ticked rows.
    QCOMPARE(shown.engine.Notes(), (std::vector<NewIpNote>{
                                       {"00:1a:2b:00:00:00", "192.168.1.1", "192.168.0.254"},
                                       {"00:1a:2b:00:00:01", "192.168.1.2", "192.168.1.1"},
                                       {"00:1a:2b:00:00:02", "192.168.1.3", "192.168.1.2"},
                                   }));
    const auto sent = shown.engine.Sent();
    QCOMPARE(sent.size(), std::size_t{3});
    const std::vector<std::string> currentIps{"192.168.1.1", "192.168.1.2", "192.168.1.3"};
    const std::vector<std::string> newIps{"c0 a8 00 fe", "c0 a8 01 01", "c0 a8 01 02"};
    // Every request goes to the device's current address with retransmit on. Only the new address
    // bytes differ between the three payloads.
    for (std::size_t i = 0; i < sent.size(); ++i) {
        QCOMPARE(sent[i].message, uint16_t{brelvo::core::kMsgSetIp});
        QCOMPARE(sent[i].ip, currentIps[i]);
        QVERIFY(sent[i].retransmit);
        // Mode 1, the new address, mask, gateway, both DNS, apply flag 1.
        QCOMPARE(sent[i].payload,
                 Hex("01" + newIps[i] + "ff ff 00 00  c0 a8 00 01  08 08 08 08  08 08 04 04  01"));
    }
}

// With one device ticked, the end row is hidden and its typed text is ignored, so the device gets
// the start address.
void StatusDlgTest::setIpSingleDeviceTakesTheStartAddress() {
    ShownStatusPage shown(2);
    shown.page.RefreshCurrentPage();
    shown.Tick(1);
    bool endShown = true;
    int startShift = 0;
    ModalHandler handler([&](QWidget* modal) {
        auto* popup = qobject_cast<CIpsetMutilDlg*>(modal);
        QVERIFY(popup != nullptr);
        endShown = !popup->EndEdit().isHidden();
        // Measured inside the handler while the pop-up is laid out. Start sits 33 pixels above
        // Mask.
        startShift = popup->StartEdit().y() - popup->MaskEdit().y();
        QCOMPARE(popup->StartLabel().text(), QStringLiteral("IP_Address"));
        popup->StartEdit().SetText(QStringLiteral("192.168.1.5"));
        popup->EndEdit().SetText(QStringLiteral("192.168.1.9"));
        popup->SaveButton().click();
        // Close is pressed right after Save. The note and the request still arrive once the
        // workers finish.
        popup->CloseButton().click();  // the worker goes on without the pop-up
    });
    shown.page.SetIpButton().click();
    QVERIFY(handler.Ran());
    QVERIFY(!endShown);
    QCOMPARE(startShift, -33);  // in the place of the hidden end row, just above the mask
    shown.page.WaitForWorkers();
    QCOMPARE(shown.engine.Notes(), (std::vector<brelvo::test::NewIpNote>{
                                       {"00:1a:2b:00:00:01", "192.168.1.2", "192.168.1.5"}}));
    QCOMPARE(shown.engine.Sent().size(), std::size_t{1});
}

// A start address above the end address is refused, the pop-up stays open, and Cancel then closes
// it with nothing noted or sent.
void StatusDlgTest::setIpCancelSendsNothing() {
    ShownStatusPage shown(2);
    shown.page.RefreshCurrentPage();
    shown.Tick(0);
    shown.Tick(1);
    QString warning;
    ModalHandler handler([&](QWidget* modal) {
        auto* popup = qobject_cast<CIpsetMutilDlg*>(modal);
        QVERIFY(popup != nullptr);
        // An end below the start is refused in a plain box; the pop-up stays open.
        popup->StartEdit().SetText(QStringLiteral("192.168.1.9"));
        popup->EndEdit().SetText(QStringLiteral("192.168.1.5"));
        // This handler is nested inside the outer one and is told to skip the pop-up itself, so
        // the text it records comes from the warning box.
        ModalHandler box([&warning](QWidget* inner) { warning = PressOk(inner); });
        box.Ignore(popup);
        popup->SaveButton().click();
        QVERIFY(popup->isVisible());
        QVERIFY(popup->SaveButton().isEnabled());
        popup->CancelButton().click();
    });
    shown.page.SetIpButton().click();
    QVERIFY(handler.Ran());
    QCOMPARE(warning, QStringLiteral("The ip address is invalid!"));
    shown.page.WaitForWorkers();
    QVERIFY(shown.engine.Sent().empty());
    QVERIFY(shown.engine.Notes().empty());
}

// Devices whose bridge column reads "N/A" are left out, and the two remaining devices each get the
// same normalised payload.
void StatusDlgTest::setBridgeSkipsDevicesWithoutTheSwitch() {
    ShownStatusPage shown;
    auto first = MakeDevice(0, 4);  // no transparent bridge: "N/A"
    auto second = MakeDevice(1, 14);
    // tdmaEn = 1 here lets the payload check show that the device's TDMA state is not copied into
    // the request.
    second.bridge_transparent = 2;  // any value but 0 counts as on
    second.tdmaEn = 1;
    auto third = MakeDevice(2, 1);
    shown.store.devices = {first, second, third};
    shown.page.RefreshCurrentPage();
    for (const int row : {0, 1, 2})
        shown.Tick(row);

    bool enableSelected = false;
    std::size_t chosen = 0;
    ModalHandler handler([&](QWidget* modal) {
        auto* popup = qobject_cast<CBridgeSetMultiDlg*>(modal);
        QVERIFY(popup != nullptr);
        // The pop-up opens with Enable selected because the device looked up, the second one, has
        // bridge_transparent set.
        enableSelected = popup->EnableOption().isChecked() && !popup->DisableOption().isChecked();
        chosen = popup->Chosen().size();
        popup->SaveButton().click();
    });
    shown.page.SetBridgeButton().click();
    QVERIFY(handler.Ran());
    QVERIFY(enableSelected);
    // Of the three ticked devices, the model 4 one is dropped, leaving two.
    QCOMPARE(chosen, std::size_t{2});
    // The first device that has the switch gives the pop-up its value.
    QCOMPARE(shown.store.device_lookups, std::vector<std::string>{"00:1a:2b:00:00:01"});

    shown.page.WaitForWorkers();
    const auto sent = shown.engine.Sent();
    QCOMPARE(sent.size(), std::size_t{2});
    QCOMPARE(sent[0].mac, std::string("00:1a:2b:00:00:01"));
    QCOMPARE(sent[1].mac, std::string("00:1a:2b:00:00:02"));
    for (const auto& request : sent) {
        QCOMPARE(request.message, uint16_t{brelvo::core::kMsgSetTransparentBridge});
        // The bridge byte normalised to 1; the TDMA byte 0 whatever the device has.
        QCOMPARE(request.payload, Hex("01 00 00 00 00 00 00 00 00 00 00 00 00 00"));
    }
    // A refresh is scheduled after sending. The worker starts it, so the check polls.
    QTRY_VERIFY(shown.page.RefreshTimer().isActive());
}

// Devices without TDMA are skipped. The request carries the chosen TDMA value and leaves the
// bridge byte at 0 even though the device has it set.
void StatusDlgTest::slotwiseSendsOnlyTheTdmaByte() {
    ShownStatusPage shown;
    auto first = MakeDevice(0, 1);  // no TDMA: "N/A"
    auto second = MakeDevice(1, 14);
    second.bridge_transparent = 1;
    second.tdmaEn = 0;
    shown.store.devices = {first, second};
    shown.page.RefreshCurrentPage();
    shown.Tick(0);
    shown.Tick(1);

    bool noneTicked = false;
    ModalHandler handler([&](QWidget* modal) {
        auto* popup = qobject_cast<CSlotwiseSetMultiDlg*>(modal);
        QVERIFY(popup != nullptr);
        // Unlike the bridge pop-up, neither option starts selected, so the test has to click
        // Enable before Save.
        noneTicked = !popup->EnableOption().isChecked() && !popup->DisableOption().isChecked();
        popup->EnableOption().click();
        popup->SaveButton().click();
    });
    shown.page.SlotwiseButton().click();
    QVERIFY(handler.Ran());
    QVERIFY(noneTicked);
    shown.page.WaitForWorkers();
    const auto sent = shown.engine.Sent();
    QCOMPARE(sent.size(), std::size_t{1});
    QCOMPARE(sent[0].message, uint16_t{brelvo::core::kMsgSetTdma});
    QCOMPARE(sent[0].mac, std::string("00:1a:2b:00:00:01"));
    // The second byte is 1 for Enable. The first byte is 0 even though this device's
    // bridge_transparent is 1.
    QCOMPARE(sent[0].payload, Hex("00 01 00 00 00 00 00 00 00 00 00 00 00 00"));

    // Cancel writes and sends nothing.
    shown.engine.Forget();
    // A second handler for the next pop-up. Choosing Disable and then cancelling must send
    // nothing.
    ModalHandler cancel([](QWidget* modal) {
        auto* popup = qobject_cast<CSlotwiseSetMultiDlg*>(modal);
        QVERIFY(popup != nullptr);
        popup->DisableOption().click();
        popup->CancelButton().click();
    });
    shown.page.SlotwiseButton().click();
    QVERIFY(cancel.Ran());
    shown.page.WaitForWorkers();
    QVERIFY(shown.engine.Sent().empty());
}

// Expands to main(), which runs every private slot. The class is fully declared above, so defining
// the last slot after this line still compiles.
QTEST_MAIN(StatusDlgTest)
void StatusDlgTest::actionsTakeTheRowsDevicesNotTheirCellTexts() {
    ShownStatusPage shown;
    auto first = MakeDevice(0, 14);
    first.bridge_transparent = 1;
    shown.store.devices = {first, MakeDevice(1, 14)};
    shown.page.RefreshCurrentPage();
    shown.Tick(0);
    shown.Tick(1);
    // What a translation or a shortened cell might show must not change what is sent.
    shown.Model().SetCellText(0, kIp, QStringLiteral("192.168.1.…"));
    shown.Model().SetCellText(0, kMac, QStringLiteral("地址"));
    shown.Model().SetCellText(0, kType, QStringLiteral("类型"));
    shown.Model().SetCellText(0, kTransparentBridge, QStringLiteral("N/A"));

    ModalHandler handler([](QWidget* modal) {
        auto* popup = qobject_cast<CBridgeSetMultiDlg*>(modal);
        QVERIFY(popup != nullptr);
        popup->SaveButton().click();
    });
    shown.page.SetBridgeButton().click();
    QVERIFY(handler.Ran());
    shown.page.WaitForWorkers();
    const auto sent = shown.engine.Sent();
    QCOMPARE(sent.size(), std::size_t{2});
    // Selection holds the device records taken from the ticked rows, with the MAC and model intact
    // despite the edited cells.
    const auto& selection = shown.page.Selection();
    QCOMPARE(brelvo::core::TargetMac(selection[0]), std::string("00:1a:2b:00:00:00"));
    QCOMPARE(int{selection[0].type}, 14);
    // The address sent comes from the device record, .1, not from the shortened cell text.
    QCOMPARE(sent[0].ip, std::string("192.168.1.1"));
    QCOMPARE(sent[0].mac, std::string("00:1a:2b:00:00:00"));
    QCOMPARE(sent[1].mac, std::string("00:1a:2b:00:00:01"));
}

#include "status_page_test.moc"
