// The upgrade page's button and the upgrade dialog on fakes of the store, the engine and the
// file server. The dialog's run moves by the test's own clock (RunTick), so its two minutes of
// transfer and two of installation pass in no time.
#include <QComboBox>
#include <QFileDialog>
#include <QProgressBar>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "core/protocol/packet.h"
#include "fakes/fake_file_server.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/device_grid.h"
#include "gui/upgrade/upgrade_dialog.h"
#include "gui/upgrade/upgrade_page.h"
#include "modal_handler.h"
#include "page_fakes.h"

using brelvo::gui::CUpgradeConfigDlg;
using brelvo::gui::CUpgradeDlg;
using namespace brelvo;

namespace {

// The fake store with the statuses the run reads back.
class StatusStore : public test::FakeStore {
public:
    // Uses a transparent comparator so `find` can take the `string_view` MAC directly without
    // building a `std::string` key.
    std::map<std::string, uint32_t, std::less<>> status;
    std::vector<std::string> cleared;

    // A MAC with no entry reads as status 0. Every device that `AddDevices` made starts as online,
    // so a test moves a run along only by overwriting entries here.
    uint32_t GetDeviceStatus(std::string_view mac) override {
        const auto it = status.find(mac);
        return it == status.end() ? 0 : it->second;
    }
    // Records each MAC in call order, keeping duplicates, and always reports success. The run test
    // expects one entry per device of the chosen model.
    bool ClearUpgradeFail(std::string_view mac) override {
        cleared.emplace_back(mac);
        return true;
    }
};

// Members are built in declaration order. `services` comes after the store, engine, theme, skin
// and host it holds references to, so all of them exist before it.
struct Fixture {
    StatusStore store;
    test::FakeEngine engine;
    test::FakeHost host;
    core::Theme theme;
    core::SkinPaths skin = core::BuildSkinPaths(BRELVO_SKIN_SOURCE_DIR "/..", 1033);
    gui::PageServices services{store, engine, theme, skin, host};
    test::FakeFileServer server;

    // Devices 0 to count-1, models in turn from `models`, all online.
    void AddDevices(int count, std::vector<uint16_t> models = {14}) {
        // Models are dealt in turn by `k % models.size()`. For example, count 3 with `{14, 14, 1}`
        // gives models 14, 14, 1, so only device 2 has model 1.
        for (int k = 0; k < count; ++k) {
            store.devices.push_back(test::MakeDevice(k, models[k % models.size()]));
            store.status[core::RecordMac(store.devices.back())] = core::kStatusOnline;
        }
    }
    // Builds one target per stored device in store order, with its address as text, its MAC and
    // its model.
    std::vector<core::device_target> Targets() const {
        std::vector<core::device_target> targets;
        for (const auto& d : store.devices)
            targets.push_back(core::MakeTarget(core::IpBytesToText(d.ip), core::RecordMac(d),
                                               static_cast<int32_t>(d.ap_type)));
        return targets;
    }
    // `k` must be below the number of devices added so far.
    std::string Mac(int k) const { return core::RecordMac(store.devices[k]); }
};

// Keeps one copy of the message code for each sent packet that matches. Callers use only the
// count.
std::vector<uint16_t> Messages(const test::FakeEngine& engine, uint16_t message) {
    std::vector<uint16_t> found;
    for (const auto& sent : engine.Sent()) {
        if (sent.message == message)
            found.push_back(sent.message);
    }
    return found;
}

// A real image file in a folder of its own.
struct Image {
    // The folder name carries the process id, so runs of this binary in separate processes do not
    // share or delete each other's image.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("brelvo-upgrade-page-" + std::to_string(::getpid()));
    // The upper-case extension matches the ".BIN" row of the data test, which confirms that such a
    // name starts a run.
    std::filesystem::path path = folder / "fw.BIN";
    Image() {
        std::filesystem::create_directories(folder);
        // Writes 1000 bytes so the image is a real, non-empty file on disk.
        std::ofstream(path, std::ios::binary) << std::string(1000, 'x');
    }
    // Uses the `error_code` overload of `remove_all`, so cleanup failures are ignored rather than
    // thrown from a destructor.
    ~Image() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// Presses Upgrade with `path` in the path box and answers the confirmation with `ok`; the text
// of any box that came up instead.
QString PressUpgrade(CUpgradeConfigDlg& dialog, const QString& path, bool ok) {
    // Sets the text from code, without going through Scan.
    dialog.PathBox().setText(path);
    QString shown;
    // Acts only on message boxes. It keeps the text of the box it handled and returns it, or an
    // empty string if none appeared. Cancel is clicked only when the box has one and `ok` is
    // false; any other box, such as an error with just Ok, is answered with Ok.
    test::ModalHandler handler([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr)
            return;
        shown = box->text();
        if (box->button(QMessageBox::Cancel) != nullptr && !ok)
            box->button(QMessageBox::Cancel)->click();
        else
            box->button(QMessageBox::Ok)->click();
    });
    // The modal widget already active before the click, if any, is passed to `Ignore`.
    handler.Ignore(QApplication::activeModalWidget());
    QTest::mouseClick(&dialog.UpgradeButton(), Qt::LeftButton);
    return shown;
}

}  // namespace

class UpgradePageTest : public QObject {
    Q_OBJECT

private slots:
    void theButtonWantsOneToTenTickedDevices_data();
    void theButtonWantsOneToTenTickedDevices();
    void afterTheDialogThePageSearchesAndRefreshesASecondLater();
    void theTypeBoxListsEachModelOnceInListOrder();
    void theImageMustBeABinFileAndTheUpgradeConfirmed_data();
    void theImageMustBeABinFileAndTheUpgradeConfirmed();
    void scanPutsTheChosenFileIntoThePathBox();
    void aRunGoesThroughBothPhasesAndMirrorsTheStatuses();
    void whenEveryDeviceFailsTheDialogEndsAfterTheTransfer();
    void theProgressLabelNamesAFileServerThatIsNotRunning();
    void theCloseButtonStopsTheFileServer();
};

// The rows sit at both edges of the one-to-ten range. 0 and 11 produce a message box, while 1 and
// 10 open the upgrade dialog.
void UpgradePageTest::theButtonWantsOneToTenTickedDevices_data() {
    QTest::addColumn<int>("ticked");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << 0 << "Please select the devices!";
    QTest::newRow("one") << 1 << "";
    QTest::newRow("ten") << 10 << "";
    QTest::newRow("eleven") << 11 << "Maximum selection of 10 devices!";
}

// Twelve devices are added so that eleven rows can be ticked.
void UpgradePageTest::theButtonWantsOneToTenTickedDevices() {
    QFETCH(int, ticked);
    QFETCH(QString, message);
    Fixture f;
    f.AddDevices(12);
    CUpgradeDlg page(f.services, nullptr);
    page.UseFileServer(f.server);
    page.RefreshCurrentPage();
    for (int row = 0; row < ticked; ++row)
        page.Grid().Model().SetChecked(row, true);

    QString shown;
    bool dialog = false;
    // The upgrade dialog is closed at once through its close button. Any other modal is answered
    // with Ok and its text kept, so the dialog opening and a message being shown exclude each
    // other.
    test::ModalHandler handler([&](QWidget* modal) {
        if (auto* upgrade = qobject_cast<CUpgradeConfigDlg*>(modal)) {
            dialog = true;
            QTest::mouseClick(&upgrade->CloseButton(), Qt::LeftButton);
            return;
        }
        shown = test::PressOk(modal);
    });
    page.OnUpgradeButton();
    QCOMPARE(dialog, message.isEmpty());
    QCOMPARE(shown, message);
    // Closing the dialog before a run started nothing.
    QVERIFY(f.server.started.empty());
}

void UpgradePageTest::afterTheDialogThePageSearchesAndRefreshesASecondLater() {
    Fixture f;
    f.AddDevices(2);
    CUpgradeDlg page(f.services, nullptr);
    page.UseFileServer(f.server);
    page.RefreshCurrentPage();
    page.Grid().Model().SetChecked(0, true);
    test::ModalHandler handler([&](QWidget* modal) {
        QTest::mouseClick(&qobject_cast<CUpgradeConfigDlg*>(modal)->CloseButton(), Qt::LeftButton);
    });
    // Taken after the first refresh, so only queries caused by the timer are counted.
    const std::size_t queries = f.store.queries.size();
    page.OnUpgradeButton();
    QCOMPARE(f.engine.CountOf("SearchDevices"), 1);
    QVERIFY(page.RefreshTimer().isActive());
    QCOMPARE(page.RefreshTimer().interval(), 1000);
    QCOMPARE(f.store.queries.size(), queries);
    // Waits up to three seconds for exactly one more store query. The timer is then inactive, so
    // it fired once.
    QTRY_COMPARE_WITH_TIMEOUT(f.store.queries.size(), queries + 1, 3000);
    QVERIFY(!page.RefreshTimer().isActive());
}

void UpgradePageTest::theTypeBoxListsEachModelOnceInListOrder() {
    Fixture f;
    // Models 14, 1, 14 must give a type box of 14 then 1: the first-seen order, with the repeat
    // dropped.
    f.AddDevices(3, {14, 1, 14});
    CUpgradeConfigDlg dialog(f.services, f.Targets(), f.server, {}, nullptr);
    QCOMPARE(dialog.TypeBox().count(), 2);
    QCOMPARE(dialog.TypeBox().currentIndex(), 0);
    QCOMPARE(dialog.TypeBox().itemData(0).toInt(), 14);
    QCOMPARE(dialog.TypeBox().itemData(1).toInt(), 1);
    // Before a run, the progress label and bar are hidden.
    QVERIFY(dialog.ProgressLabel().isHidden());
    QVERIFY(dialog.Progress().isHidden());
    QVERIFY(dialog.PathBox().isReadOnly());
}

// ".Bin" is refused while ".BIN" is accepted. The "cancelled" row shows the confirmation but
// starts nothing.
void UpgradePageTest::theImageMustBeABinFileAndTheUpgradeConfirmed_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("runs");
    QTest::newRow("no file") << "" << true << "Please select the upgrade file!" << false;
    QTest::newRow(".Bin") << "/srv/fw.Bin" << true << "Upgrade file is not .bin file!" << false;
    QTest::newRow(".img") << "/srv/fw.img" << true << "Upgrade file is not .bin file!" << false;
    QTest::newRow("cancelled") << "/srv/fw.bin" << false << "Are you sure you want to upgrade?"
                               << false;
    // The path under /srv does not exist, yet this row runs, so starting a run does not need the
    // file to be present.
    QTest::newRow(".BIN") << "/srv/fw.BIN" << true << "Are you sure you want to upgrade?" << true;
}

void UpgradePageTest::theImageMustBeABinFileAndTheUpgradeConfirmed() {
    QFETCH(QString, path);
    QFETCH(bool, confirm);
    QFETCH(QString, message);
    QFETCH(bool, runs);
    Fixture f;
    f.AddDevices(1);
    CUpgradeConfigDlg dialog(f.services, f.Targets(), f.server, {}, nullptr);
    // With manual ticks the run timer does not advance the run; only `RunTick` calls do.
    dialog.SetManualTicks(true);
    dialog.show();
    QCOMPARE(PressUpgrade(dialog, path, confirm), message);
    QCOMPARE(dialog.Job() != nullptr, runs);
    QCOMPARE(f.server.started.size(), std::size_t(runs ? 1 : 0));
    QCOMPARE(dialog.ScanButton().isEnabled(), !runs);
    QCOMPARE(dialog.UpgradeButton().isVisible(), !runs);
    QCOMPARE(dialog.Progress().isVisible(), runs);
    if (runs) {
        // The file server is started on the image's folder, not on the file itself.
        QCOMPARE(f.server.started.front(), std::filesystem::path("/srv"));
        QCOMPARE(dialog.ProgressLabel().text(), QString("Upgrade file transfer progress"));
        // The transfer phase's bar has a maximum of 120.
        QCOMPARE(dialog.Progress().maximum(), 120);
    }
}

void UpgradePageTest::scanPutsTheChosenFileIntoThePathBox() {
    Fixture f;
    f.AddDevices(1);
    Image image;
    CUpgradeConfigDlg dialog(f.services, f.Targets(), f.server, {}, nullptr);
    dialog.show();
    // The `QVERIFY` inside the lambda returns from the lambda on failure. `Ran` then tells whether
    // the chooser was reached at all.
    test::ModalHandler handler([&](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        QVERIFY(chooser != nullptr);
        QVERIFY(chooser->nameFilters().front().contains("*.bin"));
        // A real file is needed because the chooser selects an existing path.
        chooser->selectFile(QString::fromStdString(image.path.string()));
        QMetaObject::invokeMethod(chooser, "accept");
    });
    dialog.OnScan();
    QVERIFY(handler.Ran());
    QCOMPARE(dialog.PathBox().text(), QString::fromStdString(image.path.string()));
}

// Devices 0 and 1 share model 14, the type box's first entry, and device 2 has model 1. The
// callback forwards each status to the page's grid.
void UpgradePageTest::aRunGoesThroughBothPhasesAndMirrorsTheStatuses() {
    Fixture f;
    f.AddDevices(3, {14, 14, 1});
    Image image;
    CUpgradeDlg page(f.services, nullptr);
    page.RefreshCurrentPage();
    CUpgradeConfigDlg dialog(
        f.services, f.Targets(), f.server,
        [&page](const QString& mac, uint32_t status) { page.SetDeviceStatusText(mac, status); },
        nullptr);
    dialog.SetManualTicks(true);
    dialog.show();
    QCOMPARE(PressUpgrade(dialog, QString::fromStdString(image.path.string()), true),
             QString("Are you sure you want to upgrade?"));
    // No run timer is active because the dialog was set to manual ticks.
    QVERIFY(!dialog.RunTimer().isActive());
    const int statusColumn = page.ColumnOf(core::DeviceField::kStatus);
    auto statusText = [&](int row) { return page.Grid().Model().CellText(row, statusColumn); };

    for (int t = 1; t <= 3; ++t)
        dialog.RunTick();
    // Request 11 to the two devices of the chosen model, with the 268-byte payload naming the
    // image; the third device is only mirrored.
    QCOMPARE(Messages(f.engine, core::kMsgUpgrade).size(), std::size_t(2));
    // Takes the first packet the engine sent as an upgrade request.
    QCOMPARE(f.engine.Sent().front().payload.size(), std::size_t(268));
    QCOMPARE(f.store.cleared.size(), std::size_t(2));

    // Once both devices report waiting, the next tick moves to the installation phase. It sends
    // one started message per device, relabels the bar and resets it to 0 of 130.
    f.store.status[f.Mac(0)] = core::kStatusUpgradeWaiting;
    f.store.status[f.Mac(1)] = core::kStatusUpgradeWaiting;
    dialog.RunTick();
    QCOMPARE(statusText(0), QString("Upgrade wait"));
    QCOMPARE(Messages(f.engine, core::kMsgUpgradeStarted).size(), std::size_t(2));
    QCOMPARE(dialog.ProgressLabel().text(), QString("Firmware upgrading progress"));
    QCOMPARE(dialog.Progress().maximum(), 130);
    QCOMPARE(dialog.Progress().value(), 0);

    // The page mirrors each device's store status. Device 2 was never targeted and stays Online.
    f.store.status[f.Mac(0)] = core::kStatusUpgrading;
    f.store.status[f.Mac(1)] = core::kStatusUpgrading;
    dialog.RunTick();
    QCOMPARE(statusText(0), QString("Upgrading"));
    QCOMPARE(statusText(1), QString("Upgrading"));
    QCOMPARE(statusText(2), QString("Online"));
    QCOMPARE(dialog.Progress().value(), 1);

    // Ticks until the tick before the run ends, stopping early if the dialog hides. At that point
    // two searches have gone out and the server is still up; the next tick sends the third search
    // and stops the server.
    for (int t = 0; t < 128 && dialog.isVisible(); ++t)
        dialog.RunTick();
    QCOMPARE(f.engine.CountOf("SearchDevices"), 2);
    QCOMPARE(f.server.stops, 0);
    dialog.RunTick();
    QCOMPARE(f.engine.CountOf("SearchDevices"), 3);
    QCOMPARE(f.server.stops, 1);
    // Waits because hiding the dialog may not take effect within the tick itself.
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.ScanButton().isEnabled());
}

void UpgradePageTest::whenEveryDeviceFailsTheDialogEndsAfterTheTransfer() {
    Fixture f;
    f.AddDevices(2);
    Image image;
    CUpgradeConfigDlg dialog(f.services, f.Targets(), f.server, {}, nullptr);
    dialog.SetManualTicks(true);
    dialog.show();
    PressUpgrade(dialog, QString::fromStdString(image.path.string()), true);
    for (int t = 1; t <= 3; ++t)
        dialog.RunTick();
    // With every target failed at the end of the transfer, one tick stops the server and closes
    // the dialog. The installation phase never starts and no search is sent.
    f.store.status[f.Mac(0)] = core::kStatusUpgradeFailed;
    f.store.status[f.Mac(1)] = core::kStatusUpgradeFailed;
    dialog.RunTick();
    QCOMPARE(f.server.stops, 1);
    QTRY_VERIFY(!dialog.isVisible());
    QVERIFY(Messages(f.engine, core::kMsgUpgradeStarted).empty());
    QCOMPARE(dialog.ProgressLabel().text(), QString("Upgrade file transfer progress"));
    QCOMPARE(f.engine.CountOf("SearchDevices"), 0);
}

void UpgradePageTest::theProgressLabelNamesAFileServerThatIsNotRunning() {
    Fixture f;
    f.AddDevices(1);
    // The fake server fails to come up and reports this text as its error.
    f.server.comes_up = false;
    f.server.last_error = "UDP port 69 is in use by another program";
    Image image;
    CUpgradeConfigDlg dialog(f.services, f.Targets(), f.server, {}, nullptr);
    dialog.SetManualTicks(true);
    dialog.show();
    PressUpgrade(dialog, QString::fromStdString(image.path.string()), true);
    // The error is added to the label only on the fifth tick; four ticks leave the label
    // unchanged.
    for (int t = 1; t <= 4; ++t)
        dialog.RunTick();
    QCOMPARE(dialog.ProgressLabel().text(), QString("Upgrade file transfer progress"));
    dialog.RunTick();
    QCOMPARE(dialog.ProgressLabel().text(),
             QString("Upgrade file transfer progress\nThe file server is not running: UDP port 69 "
                     "is in use by another program"));
    // The label keeps saying so as the bar moves on.
    dialog.RunTick();
    QVERIFY(dialog.ProgressLabel().text().contains("is in use by another program"));
    // The upgrade request still goes out, once for the single device.
    QCOMPARE(Messages(f.engine, core::kMsgUpgrade).size(), std::size_t(1));
}

void UpgradePageTest::theCloseButtonStopsTheFileServer() {
    Fixture f;
    f.AddDevices(1);
    Image image;
    CUpgradeConfigDlg dialog(f.services, f.Targets(), f.server, {}, nullptr);
    dialog.SetManualTicks(true);
    dialog.show();
    PressUpgrade(dialog, QString::fromStdString(image.path.string()), true);
    // Ten ticks put the run well inside the transfer phase before it is closed.
    for (int t = 1; t <= 10; ++t)
        dialog.RunTick();
    QTest::mouseClick(&dialog.CloseButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(f.server.stops, 1);
    QVERIFY(!f.server.running);
    // Nothing more goes out once closed.
    const std::size_t sent = f.engine.Sent().size();
    dialog.RunTick();
    QCOMPARE(f.engine.Sent().size(), sent);
}

// `QTEST_MAIN` provides the application and `main`. The moc include is needed because the
// `Q_OBJECT` class is declared in this source file.
QTEST_MAIN(UpgradePageTest)
#include "upgrade_page_test.moc"
