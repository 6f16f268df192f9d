// "Export..." of the list pages: every stored device that matches the search text, in the
// list's order, written to the chosen file as CSV, against a real store on a scratch file.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>

#include "core/store/sql_management.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/device_grid.h"
#include "gui/pagebase/device_list_page.h"
#include "modal_handler.h"
#include "page_fakes.h"

using brelvo::core::DeviceField;
using brelvo::gui::CDeviceGrid;
using brelvo::gui::CDeviceListPage;
using brelvo::gui::ListPageLayout;
using brelvo::test::ModalHandler;

namespace {

// Four columns: check box, serial, location sorted by name, and IP sorted by address. kIp follows
// the columns, matching the address order that a new list uses below.
ListPageLayout TestLayout() {
    return ListPageLayout{
        brelvo::gui::kPageStatus,
        {
            {"", 20, DeviceField::kCheck},
            {"Serial", 40, DeviceField::kSerial},
            {"Location", 120, DeviceField::kName, brelvo::core::kSortName},
            {"IP", 120, DeviceField::kIp, brelvo::core::kSortIp},
        },
        DeviceField::kIp,
        {},
    };
}
// Index of the IP column in TestLayout, counted from 0; a click on its header reverses the order.
constexpr int kIpColumn = 3;

// A station of model NV-114 (code 14), up for 1 day, 1 hour, 1 minute and 1 second.
brelvo::core::ap_info_stu Station(int index, uint8_t lastIpByte, const char* name,
                                  const char* ssid) {
    // Only the last two address bytes change, giving 192.168.0.x; the MAC's last byte follows the
    // index, as the expected lines show.
    auto record = brelvo::test::MakeDevice(index, 14, ssid);
    record.work_mode = brelvo::core::kModeStation;
    record.ip[2] = 0;
    record.ip[3] = lastIpByte;
    // 90061 = 86400 + 3600 + 60 + 1 seconds, written as "1 1:1:1" in the line.
    record.up_time = 90061;
    record.channel = 149;
    record.bridge_transparent = 1;
    record.tdmaEn = 0;
    brelvo::core::WriteTextField(record.ap_name, record.ap_name_len, name);
    brelvo::core::WriteTextField(record.version, record.version_len, "V2.1.7");
    return record;
}

// The page on a store of its own, with the file dialog answered by `chosenPath`.
struct ExportFixture {
    QTemporaryDir dir;
    // A real store file inside the temporary directory, removed along with it.
    brelvo::core::CSqlManagement store{dir.filePath("devices.db").toStdString()};
    brelvo::test::FakeEngine engine;
    brelvo::test::FakeHost host;
    brelvo::core::Theme theme;
    brelvo::core::SkinPaths skin = brelvo::core::BuildSkinPaths(BRELVO_SKIN_SOURCE_DIR "/..", 1033);
    brelvo::gui::PageServices services{store, engine, theme, skin, host};
    // Declared after services, so the page is built on members that already exist.
    CDeviceListPage page{services, TestLayout(), nullptr};
    QString chosenPath = dir.filePath("devices.csv");
    int dialogs = 0;

    ExportFixture() {
        // Stands in for the file dialog: each call is counted and answered with chosenPath, and an
        // empty path acts as a cancel.
        page.SetExportFileChooser([this](QWidget*, const QString&, const QString&) {
            ++dialogs;
            return chosenPath;
        });
    }

    // Runs the export and presses OK on the box it ends with; the box's icon and text.
    std::pair<QMessageBox::Icon, QString> Export() {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        ModalHandler boxes([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                icon = box->icon();
            // If several boxes open, the text of the last one is kept.
            text = brelvo::test::PressOk(modal);
        });
        page.ExportAction().trigger();
        return {icon, text};
    }

    QByteArray Written() const {
        QFile file(chosenPath);
        // Empty when the file cannot be opened, so a failed export compares as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// The line of a station as the fixture's stations report themselves.
QByteArray StationLine(const QByteArray& name, const char* ip, const char* mac) {
    // Fields in kHeader's order, the Reported column reading yes, with CRLF ending the line.
    return name + "," + "NV-114," + ip + "," + mac +
           ",Station,backhaul,149,V2.1.7,On2,Off2,1 1:1:1,yes\r\n";
}

// Expected at the very start of the file, before the header.
const QByteArray kBom = QByteArray::fromHex("efbbbf");
const QByteArray kHeader =
    "Location,Type,IP,MAC,OperationMode,SSID,Channel,Version,Transparent bridge,Slotwise,Time,"
    "Reported\r\n";

}  // namespace

class ListExportTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheMatchingDevicesInTheListsOrder();
    void writesEveryPageNotOnlyTheOneOnShow();
    void aFileThatCannotBeWrittenIsReportedAsAFailure();
    void aStoreThatCannotBeReadIsReportedAsAFailure();
    void cancellingTheDialogWritesNothing();
};

void ListExportTest::writesTheMatchingDevicesInTheListsOrder() {
    ExportFixture fixture;
    QVERIFY(fixture.dir.isValid());
    // Addresses .3, .1 and .2 in that order, plus one on another SSID, so both filtering and
    // sorting show in the file.
    QVERIFY(fixture.store.SaveDevice(Station(1, 3, "北塔", "backhaul")));
    // A name with a comma and quotes: the field is wrapped in quotes and its inner quotes are
    // doubled.
    QVERIFY(fixture.store.SaveDevice(Station(2, 1, "roof, \"east\"", "backhaul")));
    QVERIFY(fixture.store.SaveDevice(Station(3, 2, "mast", "backhaul")));
    QVERIFY(fixture.store.SaveDevice(Station(4, 4, "shed", "lan")));
    // Offered from the grid's context menu.
    QCOMPARE(fixture.page.Grid().contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(fixture.page.Grid().actions().contains(&fixture.page.ExportAction()));
    QCOMPARE(fixture.page.ExportAction().text(), QStringLiteral("Export..."));

    // A new list is ordered by address, highest first.
    fixture.page.SearchBox().setText(QStringLiteral("backhaul"));
    // Exporting with "backhaul" as the search text leaves out shed, whose SSID is lan.
    const auto [icon, text] = fixture.Export();
    QCOMPARE(fixture.dialogs, 1);
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(text, QStringLiteral("The device list has been exported."));
    QCOMPARE(fixture.Written(),
             kBom + kHeader +
                 StationLine("\xe5\x8c\x97\xe5\xa1\x94", "192.168.0.3", "00:1a:2b:00:00:01") +
                 StationLine("mast", "192.168.0.2", "00:1a:2b:00:00:03") +
                 StationLine("\"roof, \"\"east\"\"\"", "192.168.0.1", "00:1a:2b:00:00:02"));

    // After a header click the file follows the list's new direction.
    emit fixture.page.Grid().CellClicked(CDeviceGrid::kHeaderRow, kIpColumn);
    // The header click turns the order to ascending address.
    fixture.Export();
    QCOMPARE(fixture.Written(),
             kBom + kHeader +
                 StationLine("\"roof, \"\"east\"\"\"", "192.168.0.1", "00:1a:2b:00:00:02") +
                 StationLine("mast", "192.168.0.2", "00:1a:2b:00:00:03") +
                 StationLine("\xe5\x8c\x97\xe5\xa1\x94", "192.168.0.3", "00:1a:2b:00:00:01"));
}

void ListExportTest::writesEveryPageNotOnlyTheOneOnShow() {
    ExportFixture fixture;
    for (int i = 0; i < 20; ++i)
        QVERIFY(fixture.store.SaveDevice(brelvo::test::MakeDevice(i)));
    // Index 0 is 15 rows per page, which leaves 5 of the 20 devices on a second page.
    fixture.page.PageSizeBox().setCurrentIndex(0);  // 15 rows
    QCOMPARE(fixture.page.Grid().Model().rowCount(), 15);

    fixture.Export();
    const QList<QByteArray> lines = fixture.Written().split('\n');
    QCOMPARE(lines.size(), 1 + 1 + 20);  // header, 20 devices, nothing after the last break
    QVERIFY(lines.back().isEmpty());
    // The first device line is tower-19 and the last tower-0, spanning both pages.
    QVERIFY(lines[1].startsWith("tower-19,"));
    QVERIFY(lines[20].startsWith("tower-0,"));
}

void ListExportTest::aFileThatCannotBeWrittenIsReportedAsAFailure() {
    ExportFixture fixture;
    QVERIFY(fixture.store.SaveDevice(brelvo::test::MakeDevice(0)));
    fixture.page.RefreshCurrentPage();
    // A directory that does not exist makes opening the file fail.
    fixture.chosenPath = fixture.dir.filePath("missing/devices.csv");

    const auto [icon, text] = fixture.Export();
    QCOMPARE(icon, QMessageBox::Warning);
    QVERIFY2(text.startsWith(QStringLiteral("The device list could not be written to the file.")),
             qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("missing")));
    // No partial file is left behind.
    QVERIFY(!QFile::exists(fixture.chosenPath));
}

void ListExportTest::aStoreThatCannotBeReadIsReportedAsAFailure() {
    // A fake store, so that fail_queries can make the read fail.
    brelvo::test::PageFixture fixture;
    fixture.store.devices.push_back(brelvo::test::MakeDevice(0));
    CDeviceListPage page(fixture.services, TestLayout(), nullptr);
    QTemporaryDir dir;
    const QString path = dir.filePath("devices.csv");
    page.SetExportFileChooser([&](QWidget*, const QString&, const QString&) { return path; });
    fixture.store.fail_queries = true;

    QString text;
    ModalHandler boxes([&](QWidget* modal) { text = brelvo::test::PressOk(modal); });
    // ExportList is called directly rather than through the action.
    page.ExportList();
    QCOMPARE(text, QStringLiteral("The device list could not be read."));
    QVERIFY(!QFile::exists(path));
}

void ListExportTest::cancellingTheDialogWritesNothing() {
    ExportFixture fixture;
    QVERIFY(fixture.store.SaveDevice(brelvo::test::MakeDevice(0)));
    // An empty path from the chooser is treated as a cancel.
    fixture.chosenPath.clear();
    bool boxShown = false;
    ModalHandler boxes([&](QWidget* modal) {
        boxShown = true;
        brelvo::test::PressOk(modal);
    });
    fixture.page.ExportList();
    // Gives any queued box a chance to appear before checking that none did.
    QTest::qWait(50);
    QVERIFY(!boxShown);
    QCOMPARE(fixture.dialogs, 1);
    // No CSV file exists in the scratch directory.
    QCOMPARE(QDir(fixture.dir.path()).entryList({QStringLiteral("*.csv")}).size(), 0);
}

QTEST_MAIN(ListExportTest)
#include "list_export_test.moc"
