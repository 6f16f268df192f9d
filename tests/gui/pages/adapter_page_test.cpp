// The adapter page: one row per adapter with its number, description, MAC and addresses joined
// by "--", the adapter count, and the five-second refresh.
#include <QAbstractItemModelTester>
#include <QTest>

#include "gui/config/adapter_page.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/device_grid.h"
#include "gui/views/status_page.h"
#include "page_fakes.h"

using brelvo::gui::CStatusDlg;
using brelvo::gui::CSystemToolDlg;
using brelvo::test::PageFixture;

namespace {

brelvo::core::LocalAdapter Adapter(const char* name, brelvo::core::MacBytes mac,
                                   std::vector<std::string> addresses) {
    brelvo::core::LocalAdapter adapter;
    adapter.name = name;
    adapter.description = std::string(name) + " (e1000e)";
    adapter.mac = mac;
    for (auto& address : addresses)
        adapter.addresses.push_back({address, "255.255.255.0", ""});
    return adapter;
}

}  // namespace

class SystemToolDlgTest : public QObject {
    Q_OBJECT

private slots:
    void listsTheAdapters();
    void noAdapterShowsAnEmptyList();
    void rowsAreAsHighAsTheStatusLists();
};

void SystemToolDlgTest::listsTheAdapters() {
    PageFixture fixture;
    fixture.engine.adapters = {
        Adapter("eth0", {0x00, 0x1b, 0x21, 0x3a, 0x4f, 0xa0}, {"192.168.0.10", "10.0.0.5"}),
        Adapter("eth1", {0xa4, 0xbb, 0x6d, 0x01, 0x02, 0x03}, {"172.16.4.2"}),
    };
    CSystemToolDlg page(fixture.services, nullptr);
    auto& model = page.Grid().Model();
    // The tester checks the model's row and index consistency during every later change, including
    // the refill below, and reports problems as QTest failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Filled once when the page opens.
    QCOMPARE(fixture.engine.CountOf("GetAdapters"), 1);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.headerData(CSystemToolDlg::kDescription, Qt::Horizontal).toString(),
             QStringLiteral("Description"));
    QCOMPARE(model.ColumnWidth(CSystemToolDlg::kDescription), 400);
    QCOMPARE(model.CellText(0, CSystemToolDlg::kId), QStringLiteral("1"));
    QCOMPARE(model.CellText(1, CSystemToolDlg::kId), QStringLiteral("2"));
    QCOMPARE(model.CellText(0, CSystemToolDlg::kDescription), QStringLiteral("eth0 (e1000e)"));
    QCOMPARE(model.CellText(0, CSystemToolDlg::kMac), QStringLiteral("00:1b:21:3a:4f:a0"));
    QCOMPARE(model.CellText(0, CSystemToolDlg::kIp), QStringLiteral("192.168.0.10--10.0.0.5"));
    QCOMPARE(model.CellText(1, CSystemToolDlg::kIp), QStringLiteral("172.16.4.2"));
    QCOMPARE(page.CountText().text(), QStringLiteral("Adapter count:2"));
    QVERIFY(page.RefreshTimer().isActive());
    QCOMPARE(page.RefreshTimer().interval(), 5000);

    // An adapter that is no longer reported goes at the next refresh.
    fixture.engine.adapters.erase(fixture.engine.adapters.begin());
    // After eth0 is removed, eth1 comes first and gets id "1": ids follow the current position
    // rather than staying with the adapter.
    page.FillAdapters();
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.CellText(0, CSystemToolDlg::kId), QStringLiteral("1"));
    QCOMPARE(model.CellText(0, CSystemToolDlg::kMac), QStringLiteral("a4:bb:6d:01:02:03"));
    QCOMPARE(page.CountText().text(), QStringLiteral("Adapter count:1"));
}

// With no adapters given to the fake engine, the page still builds its grid and shows a count of 0
// rather than an empty label.
void SystemToolDlgTest::noAdapterShowsAnEmptyList() {
    PageFixture fixture;
    CSystemToolDlg page(fixture.services, nullptr);
    QCOMPARE(page.Grid().Model().rowCount(), 0);
    QCOMPARE(page.CountText().text(), QStringLiteral("Adapter count:0"));
}

// The status list only has a row to measure once a stored device exists and RefreshCurrentPage has
// run; its 48-pixel row height is then the height the adapter grid must match.
void SystemToolDlgTest::rowsAreAsHighAsTheStatusLists() {
    PageFixture fixture;
    fixture.engine.adapters = {Adapter("eth0", {0x00, 0x1b, 0x21, 0x3a, 0x4f, 0xa0}, {"10.0.0.5"})};
    fixture.store.devices.push_back(brelvo::test::MakeDevice(0));
    CSystemToolDlg adapters(fixture.services, nullptr);
    CStatusDlg status(fixture.services, nullptr);
    status.RefreshCurrentPage();
    QCOMPARE(status.Grid().Model().rowCount(), 1);
    QCOMPARE(status.Grid().rowHeight(0), 48);
    QCOMPARE(adapters.Grid().rowHeight(0), status.Grid().rowHeight(0));
}

QTEST_MAIN(SystemToolDlgTest)
#include "adapter_page_test.moc"
