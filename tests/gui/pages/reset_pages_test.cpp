// The reboot and restore pages' action: the warning without a tick, the confirmation, the order
// in which the engine is asked to send, the Status cells following the store while the wait
// pop-up runs, the search and the refresh after it, and the button's own picture. The timers'
// slots are driven by hand.
#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/protocol/packet.h"
#include "core/protocol/value_texts.h"
#include "core/rules/reset_actions.h"
#include "gui/config/reboot_page.h"
#include "gui/config/restore_page.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/device_grid.h"
#include "gui/pagebase/wait_popup.h"
#include "modal_handler.h"
#include "page_fakes.h"

using brelvo::core::ResetKind;
using brelvo::gui::CResetListPage;
using brelvo::gui::CWaitDlg;
using brelvo::test::MakeDevice;
using brelvo::test::ModalHandler;
using brelvo::test::PressOk;

// Lets the data functions carry ResetKind through addColumn and QFETCH.
Q_DECLARE_METATYPE(brelvo::core::ResetKind)

namespace {

// Columns of the reboot and restore lists, which start with the check column: MAC is 5 and Status
// 10.
constexpr int kMac = 5;
constexpr int kStatus = 10;

// The store as the reset pages read it: each device's status, and which devices have a
// station bridged to them.
class ResetStore : public brelvo::test::FakeStore {
public:
    std::set<std::string> bridged;

    // Reads the live status from the devices vector, so a test changes a device's status there
    // between ticks; a MAC that is gone reads 0.
    uint32_t GetDeviceStatus(std::string_view mac) override {
        for (const auto& device : devices) {
            if (brelvo::core::RecordMac(device) == mac)
                return device.ap_status;
        }
        return 0;
    }
    // A device counts as bridged only if its MAC is in bridged exactly as written.
    bool HasBridgedStation(std::string_view mac) override {
        return bridged.count(std::string(mac)) != 0;
    }
};

// Built like PageFixture but with ResetStore, and with a skin folder chosen per test.
struct ShownResetPage {
    ResetStore store;
    brelvo::test::FakeEngine engine;
    brelvo::test::FakeHost host;
    brelvo::core::Theme theme;
    brelvo::core::SkinPaths skin;
    brelvo::gui::PageServices services{store, engine, theme, skin, host};
    std::unique_ptr<CResetListPage> page;

    // skin is initialised in the initialiser list and declared before services, so services is
    // built from the finished paths.
    ShownResetPage(ResetKind kind, int storedDevices,
                   const std::filesystem::path& programFolder = BRELVO_SKIN_SOURCE_DIR "/..")
        : skin(brelvo::core::BuildSkinPaths(programFolder, 1033)) {
        for (int i = 0; i < storedDevices; ++i)
            store.devices.push_back(MakeDevice(i));
        if (kind == ResetKind::kReboot)
            page = std::make_unique<brelvo::gui::CRebootDlg>(services, nullptr);
        else
            page = std::make_unique<brelvo::gui::CRestoreDlg>(services, nullptr);
        page->show();
        // The refresh fills the grid, so Tick and the Status cells have rows to work on.
        page->RefreshCurrentPage();
    }
    brelvo::gui::DeviceGridModel& Model() { return page->Grid().Model(); }
    // Ticks a row straight through the model, without a mouse click.
    void Tick(int row) { Model().SetChecked(row, true); }
    QString StatusCell(int row) { return Model().CellText(row, kStatus); }
};

// Presses the action button and answers what opens: the confirmation with OK (or Cancel), then
// `duringWait` inside the wait pop-up, which it leaves to close.
struct Press {
    QString confirmation;
    bool waitOpened = false;
    bool otherWindow = false;
};

// Everything runs inside page.ActionButton().click(); the handlers answer each modal window as it
// opens and record what they saw.
Press PressAction(CResetListPage& page, bool confirm,
                  const std::function<void(CWaitDlg&)>& duringWait) {
    Press press;
    // Lives outside the lambda so the wait pop-up handler outlasts the question box's handler
    // until PressAction returns.
    std::optional<ModalHandler> next;
    ModalHandler box([&](QWidget* modal) {
        auto* question = qobject_cast<QMessageBox*>(modal);
        // Anything other than a question box is recorded as another window and closed, so an
        // unexpected window cannot block the test.
        if (question == nullptr || question->icon() != QMessageBox::Question) {
            press.otherWindow = true;
            modal->close();
            return;
        }
        press.confirmation = question->text();
        // Armed before OK is clicked, because clicking OK is what brings up the wait pop-up.
        next.emplace([&](QWidget* inner) {
            auto* wait = qobject_cast<CWaitDlg*>(inner);
            if (wait == nullptr) {
                press.otherWindow = true;
                inner->close();
                return;
            }
            press.waitOpened = true;
            duringWait(*wait);
        });
        next->Ignore(question);
        question->button(confirm ? QMessageBox::Ok : QMessageBox::Cancel)->click();
    });
    // With Cancel no wait pop-up opens, so waitOpened stays false.
    page.ActionButton().click();
    return press;
}

// Steps the pop-up's tick slot until it hides; 1000 steps stop the loop if it never closes.
void RunToTheEnd(CWaitDlg& wait) {
    for (int k = 0; k < 1000 && wait.isVisible(); ++k)
        wait.OnTick();
}

}  // namespace

class ResetPagesTest : public QObject {
    Q_OBJECT

private slots:
    void withoutATickWarnsAndSendsNothing_data();
    void withoutATickWarnsAndSendsNothing();
    void cancelSendsNothing_data();
    void cancelSendsNothing();
    void accessPointWithABridgedStationIsSentFirst_data();
    void accessPointWithABridgedStationIsSentFirst();
    void statusCellsFollowTheStoreDuringTheWait_data();
    void statusCellsFollowTheStoreDuringTheWait();
    void buttonTakesItsOwnPictureWhereTheSkinHasOne();
};

void ResetPagesTest::withoutATickWarnsAndSendsNothing_data() {
    QTest::addColumn<ResetKind>("kind");
    QTest::newRow("reboot") << ResetKind::kReboot;
    QTest::newRow("restore") << ResetKind::kRestore;
}

// With no row ticked the action only warns: nothing is sent, no engine call is made and neither
// timer starts.
void ResetPagesTest::withoutATickWarnsAndSendsNothing() {
    QFETCH(ResetKind, kind);
    ShownResetPage shown(kind, 3);
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    ModalHandler handler([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            icon = box->icon();
        text = PressOk(modal);
    });
    shown.page->ActionButton().click();
    QVERIFY(handler.Ran());
    QCOMPARE(text, QStringLiteral("Please select the devices!"));
    QCOMPARE(icon, QMessageBox::Warning);
    // Waits for the page's worker so a send started in the background would already show in the
    // engine's log.
    shown.page->WaitForWorker();
    QVERIFY(shown.engine.Sent().empty());
    QVERIFY(shown.engine.Calls().empty());
    QVERIFY(!shown.page->StatusTimer().isActive());
    QVERIFY(!shown.page->RefreshTimer().isActive());
}

void ResetPagesTest::cancelSendsNothing_data() {
    QTest::addColumn<ResetKind>("kind");
    QTest::addColumn<QString>("confirmation");
    QTest::newRow("reboot") << ResetKind::kReboot << "Are you sure you want to restart?";
    QTest::newRow("restore") << ResetKind::kRestore << "Are you sure you want to reset?";
}

void ResetPagesTest::cancelSendsNothing() {
    QFETCH(ResetKind, kind);
    QFETCH(QString, confirmation);
    ShownResetPage shown(kind, 3);
    shown.Tick(0);
    shown.Tick(2);
    const std::size_t queries = shown.store.queries.size();
    // The wait handler only closes the pop-up, in case one opens after Cancel.
    const Press press = PressAction(*shown.page, false, [](CWaitDlg& wait) { wait.close(); });
    QCOMPARE(press.confirmation, confirmation);
    QVERIFY(!press.waitOpened);
    QVERIFY(!press.otherWindow);
    shown.page->WaitForWorker();
    QVERIFY(shown.engine.Sent().empty());
    QVERIFY(shown.engine.Calls().empty());
    QVERIFY(!shown.page->StatusTimer().isActive());
    QVERIFY(!shown.page->RefreshTimer().isActive());
    // The query count is unchanged, so cancelling also skips the refresh.
    QCOMPARE(shown.store.queries.size(), queries);
}

void ResetPagesTest::accessPointWithABridgedStationIsSentFirst_data() {
    QTest::addColumn<ResetKind>("kind");
    QTest::addColumn<int>("message");
    QTest::newRow("reboot") << ResetKind::kReboot << int{brelvo::core::kMsgReboot};
    QTest::newRow("restore") << ResetKind::kRestore << int{brelvo::core::kMsgRestore};
}

void ResetPagesTest::accessPointWithABridgedStationIsSentFirst() {
    QFETCH(ResetKind, kind);
    QFETCH(int, message);
    // Starts empty so the four devices can be set up, one of them as a station, before the refresh
    // that fills the grid.
    ShownResetPage shown(kind, 0);
    // Rows top to bottom: a station, an access point without a station, the access point the
    // station is bridged to, and an unticked access point that has a bridged station too.
    auto station = MakeDevice(0);
    station.work_mode = brelvo::core::kModeStation;
    shown.store.devices = {station, MakeDevice(1), MakeDevice(2), MakeDevice(3)};
    // Both devices 2 and 3 have a bridged station, but only device 2 is ticked, so only device 2
    // can be sent first.
    shown.store.bridged = {"00:1a:2b:00:00:02", "00:1a:2b:00:00:03"};
    shown.page->RefreshCurrentPage();
    for (const int row : {0, 1, 2})
        shown.Tick(row);

    const Press press =
        PressAction(*shown.page, true, [](CWaitDlg& wait) { wait.CloseButton().click(); });
    QVERIFY(press.waitOpened);
    QVERIFY(!press.otherWindow);
    shown.page->WaitForWorker();

    const auto sent = shown.engine.Sent();
    QCOMPARE(sent.size(), std::size_t{3});
    // Ticked access point with a bridged station first, then the other ticked rows in row order;
    // unticked device 3 is never sent.
    const std::vector<std::string> order{sent[0].mac, sent[1].mac, sent[2].mac};
    QCOMPARE(order, (std::vector<std::string>{"00:1a:2b:00:00:02", "00:1a:2b:00:00:00",
                                              "00:1a:2b:00:00:01"}));
    QCOMPARE(sent[0].ip, std::string("192.168.1.3"));
    for (const auto& request : sent) {
        QCOMPARE(int{request.message}, message);
        QVERIFY(request.payload.empty());
        QVERIFY(request.retransmit);
    }
    // The selection stays in row order; only the sending puts the access point first.
    QCOMPARE(shown.page->Selection().size(), std::size_t{3});
    QCOMPARE(brelvo::core::TargetMac(shown.page->Selection().front()),
             std::string("00:1a:2b:00:00:00"));
}

void ResetPagesTest::statusCellsFollowTheStoreDuringTheWait_data() {
    QTest::addColumn<ResetKind>("kind");
    QTest::addColumn<uint32_t>("waitingStatus");
    QTest::addColumn<QString>("waitingText");
    QTest::addColumn<int>("searches");
    QTest::newRow("reboot") << ResetKind::kReboot << uint32_t{brelvo::core::kStatusRestarting}
                            << "Restarting" << 3;
    QTest::newRow("restore") << ResetKind::kRestore << uint32_t{brelvo::core::kStatusResetting}
                             << "Reseting" << 5;
}

// The Status cells of ticked rows take whatever the store reports on each status tick; once the
// pop-up ends, the refresh timer reloads page 1.
void ResetPagesTest::statusCellsFollowTheStoreDuringTheWait() {
    QFETCH(ResetKind, kind);
    QFETCH(uint32_t, waitingStatus);
    QFETCH(QString, waitingText);
    QFETCH(int, searches);
    ShownResetPage shown(kind, 3);
    shown.Tick(0);
    shown.Tick(2);
    auto& devices = shown.store.devices;
    const QString online = QStringLiteral("Online");

    bool timerRan = false;
    const Press press = PressAction(*shown.page, true, [&](CWaitDlg& wait) {
        // Checked inside the pop-up, while the status timer must be running once a second.
        timerRan =
            shown.page->StatusTimer().isActive() && shown.page->StatusTimer().interval() == 1000;
        QCOMPARE(wait.TotalTicks(), 120);
        // The row is found by the device it keeps, not by what its MAC cell reads.
        shown.Model().SetCellText(2, kMac, QStringLiteral("地址"));

        // The first answer is in; the unticked device changes too but is not watched.
        devices[0].ap_status = waitingStatus;
        // Device 1 is not ticked, so its cell stays Online though the store changed.
        devices[1].ap_status = waitingStatus;
        shown.page->OnStatusTick();
        QCOMPARE(shown.StatusCell(0), waitingText);
        QCOMPARE(shown.StatusCell(1), online);
        QCOMPARE(shown.StatusCell(2), online);

        devices[2].ap_status = waitingStatus;
        shown.page->OnStatusTick();
        QCOMPARE(shown.StatusCell(2), waitingText);

        // Back with a new report; and a device that fell silent for good has left the store.
        devices[0].ap_status = brelvo::core::kStatusOnline;
        // Removes device 2; GetDeviceStatus then returns 0 for its MAC, so its cell shows
        // StatusText(0).
        devices.pop_back();
        shown.page->OnStatusTick();
        QCOMPARE(shown.StatusCell(0), online);
        QCOMPARE(shown.StatusCell(2), QString::fromStdString(brelvo::core::StatusText(0)));

        // Drives the pop-up to its end so it closes by itself, which runs the searches and the
        // steps after the wait.
        RunToTheEnd(wait);
    });
    QVERIFY(press.waitOpened);
    QVERIFY(!press.otherWindow);
    QVERIFY(timerRan);
    // Asked once for the whole action, however many rows are ticked.
    QCOMPARE(shown.engine.CountOf("SendLeaveToFound"), 1);
    // The pop-up's searches, and one more once it has closed.
    QCOMPARE(shown.engine.CountOf("SearchDevices"), searches + 1);
    QVERIFY(!shown.page->StatusTimer().isActive());
    // Once the pop-up is gone the status timer stops and a single one-second refresh timer is
    // left.
    QVERIFY(shown.page->RefreshTimer().isActive());
    QVERIFY(shown.page->RefreshTimer().isSingleShot());
    QCOMPARE(shown.page->RefreshTimer().interval(), 1000);

    const std::size_t queries = shown.store.queries.size();
    // Called by hand instead of waiting a second; it fires once and queries page 1 again.
    shown.page->OnRefreshTimer();
    QVERIFY(!shown.page->RefreshTimer().isActive());
    QCOMPARE(shown.store.queries.size(), queries + 1);
    QCOMPARE(shown.store.queries.back().page, 1);
    // Only two devices are left after the pop_back, so the reloaded page has two rows.
    QCOMPARE(shown.Model().rowCount(), 2);
    shown.page->WaitForWorker();
    // Two requests, one for each ticked row, 0 and 2.
    QCOMPARE(shown.engine.Sent().size(), std::size_t{2});
}

void ResetPagesTest::buttonTakesItsOwnPictureWhereTheSkinHasOne() {
    // A skin with the common button picture and the reboot button's own, but none for restore.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Skin")));
    const QString skin = folder.path() + QStringLiteral("/Skin/");
    QVERIFY(QFile::copy(QStringLiteral(BRELVO_SKIN_SOURCE_DIR "/btn_search.bmp"),
                        skin + QStringLiteral("btn_search.bmp")));
    QImage own(90, 28, QImage::Format_RGB32);
    own.fill(QColor(200, 30, 30));
    // A plain red 90 by 28 picture, easy to tell apart from the common one.
    QVERIFY(own.save(skin + QStringLiteral("btn_reboot.bmp")));
    const QImage common(skin + QStringLiteral("btn_search.bmp"));
    QVERIFY(!common.isNull());
    const std::filesystem::path programFolder = folder.path().toStdString();

    // Both sides are turned into RGB32 before comparing, so only the pixels decide the match.
    auto shownPicture = [](CResetListPage& page) {
        return page.ActionButton()
            .StatePicture(brelvo::gui::ButtonState::Normal)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    ShownResetPage reboot(ResetKind::kReboot, 0, programFolder);
    QCOMPARE(shownPicture(*reboot.page), own);
    ShownResetPage restore(ResetKind::kRestore, 0, programFolder);
    // Restore has no picture of its own in this skin, so its button shows the common one.
    QCOMPARE(shownPicture(*restore.page), common.convertToFormat(QImage::Format_RGB32));
    QCOMPARE(restore.page->ActionButton().text(), QStringLiteral("Restore"));
}

QTEST_MAIN(ResetPagesTest)
#include "reset_pages_test.moc"
