// The upgrade page and dialog on the real engine, store and file server, on the system side of a
// namespace pair, against simulated devices on the device side: three devices of one model
// fetch the image from FileServer, wait, upgrade, restart and come back with the image's
// version while a fourth, of another model, is only shown. The dialog's seconds come from the
// test (the run's own lengths stay as they are); the devices' install and restart times come
// from the simulator's options. Leaves pictures of the dialog among the build's artefacts.
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stop_token>

#include "core/engine/device_comm.h"
#include "core/operations/fresh_search.h"
#include "core/platform/process.h"
#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"
#include "core/protocol/value_texts.h"
#include "core/store/sql_management.h"
#include "core/support/system_info.h"
#include "core/support/theme.h"
#include "core/support/translation.h"
#include "devsim_process.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/device_grid.h"
#include "gui/upgrade/upgrade_dialog.h"
#include "gui/upgrade/upgrade_page.h"
#include "simulated_image.h"

using namespace brelvo;
using namespace std::chrono_literals;
using gui::CUpgradeConfigDlg;
using gui::CUpgradeDlg;

namespace {

constexpr const char* kNewVersion = "V3.0.0-sim";

class QuietHost : public gui::PageHost {
public:
    bool AutoRefresh() const override { return true; }
    void SetAutoRefresh(bool) override {}
    void EnableMenu(bool) override {}
    void ConnectPager(gui::CTMultiPages&, gui::PageId) override {}
};

QString MacOf(int k) {
    return QString::asprintf("00:90:4c:77:00:%02x", k);
}

bool FileServerRunning() {
    return core::FindProcessByName(core::kFileServerProgram).has_value();
}

QString ArtefactName(const char* stem) {
    const bool chinese = core::LanguageId() == core::kLanguageChinese;
    return QStringLiteral(BRELVO_ARTEFACT_DIR) + "/" + stem + (chinese ? "_zh.png" : ".png");
}

// One scenario: the system side's store and engine, the page, and the fleet.
class Run {
public:
    Run(const test::NetPair& pair, std::vector<std::string> fleet_arguments)
        : folder_(std::filesystem::temp_directory_path() /
                  ("brelvo-upgrade-net-" + std::to_string(::getpid()))),
          fleet_(pair, std::move(fleet_arguments)) {
        std::filesystem::create_directories(folder_);
        store_ = std::make_unique<core::CSqlManagement>(folder_ / "devices.db");
        // Devices that fall silent for a restart are forgotten within two seconds, so the
        // searches at the end of the run find them again with their new firmware.
        engine_ = std::make_unique<core::CDeviceComm>(*store_, nullptr, nullptr, nullptr,
                                                      core::EngineOptions{500ms});
        engine_->Start(3, 300);
        services_ = std::make_unique<gui::PageServices>(
            gui::PageServices{*store_, *engine_, theme_, skin_, host_});
        image_ = folder_ / "fw-14.bin";
        test::WriteSimulatedImage(image_, 14, kNewVersion, 300'000);
    }
    ~Run() {
        services_.reset();
        engine_.reset();
        store_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    bool ready() const { return fleet_.ready(); }
    const std::filesystem::path& image() const { return image_; }
    test::DevsimProcess& fleet() { return fleet_; }

    bool FindFleet(int count) {
        std::vector<std::string> macs;
        for (int k = 0; k < count; ++k)
            macs.push_back(MacOf(k).toStdString());
        const auto lookup =
            core::FindStoredDevices(std::stop_token(), *engine_, *store_, macs, 15s);
        return lookup.missing.empty();
    }

    gui::PageServices& services() { return *services_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path image_;
    test::DevsimProcess fleet_;
    std::unique_ptr<core::CSqlManagement> store_;
    std::unique_ptr<core::CDeviceComm> engine_;
    QuietHost host_;
    core::Theme theme_;
    core::SkinPaths skin_ = core::BuildSkinPaths(core::GetProgramFolder(), core::LanguageId());
    std::unique_ptr<gui::PageServices> services_;
};

// What the Status column showed for each device while the run went on.
using SeenStatuses = std::map<QString, std::set<QString>>;

void NoteStatuses(const CUpgradeDlg& page, SeenStatuses& seen) {
    const auto& model = page.Grid().Model();
    const int mac = page.ColumnOf(core::DeviceField::kMac);
    const int status = page.ColumnOf(core::DeviceField::kStatus);
    for (int row = 0; row < model.rowCount(); ++row)
        seen[model.CellText(row, mac)].insert(model.CellText(row, status));
}

// Ticks every row, presses Upgrade and runs `drive` inside the dialog once it is open.
void OpenDialog(CUpgradeDlg& page, const std::function<void(CUpgradeConfigDlg&)>& drive) {
    page.RefreshCurrentPage();
    page.Grid().Model().SetAllChecked(true);
    bool opened = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CUpgradeConfigDlg*>(QApplication::activeModalWidget());
        if (dialog == nullptr || opened)
            return;
        opened = true;
        poll.stop();
        drive(*dialog);
        // A check that failed inside left the dialog open: it closes, so the test ends.
        if (dialog->isVisible())
            dialog->reject();
    });
    poll.start(10);
    page.OnUpgradeButton();
    QVERIFY(opened);
}

// Chooses the image and confirms.
void Confirm(CUpgradeConfigDlg& dialog, const std::filesystem::path& image) {
    dialog.PathBox().setText(QString::fromStdString(image.string()));
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answer.stop();
            box->button(QMessageBox::Ok)->click();
        }
    });
    answer.start(10);
    QTest::mouseClick(&dialog.UpgradeButton(), Qt::LeftButton);
}

// The first three seconds, with the file server given the time it needs to come up: the
// requests go out at the third tick.
void TickUntilTheRequestsGoOut(CUpgradeConfigDlg& dialog) {
    dialog.RunTick();
    dialog.RunTick();
    QTRY_VERIFY_WITH_TIMEOUT(FileServerRunning(), 5000);
    dialog.RunTick();
}

}  // namespace

class UpgradeNetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        pair_ = test::NetPair::FromEnvironment();
        if (!pair_)
            QSKIP("not inside a namespace pair: run through tests/net/netns_pair.sh");
        core::LoadLanguage(core::GetProgramFolder());
        QDir().mkpath(QStringLiteral(BRELVO_ARTEFACT_DIR));
    }

    void threeDevicesOfOneModelComeBackWithTheNewVersion();
    void whenEveryDeviceFailsTheDialogEndsAfterTheTransfer();
    void aFileServerThatCannotRunIsNamedInTheProgressLabel();

    void cleanup() { QVERIFY2(!FileServerRunning(), "a FileServer process was left running"); }

private:
    std::optional<test::NetPair> pair_;
};

void UpgradeNetTest::threeDevicesOfOneModelComeBackWithTheNewVersion() {
    Run run(*pair_, {"--count", "4", "--models", "14,14,14,1", "--heartbeat-ms", "300",
                     "--install-ms", "500", "--reboot-silence-ms", "2500"});
    QVERIFY2(run.ready(), "the simulator did not start");
    QVERIFY(run.FindFleet(4));

    CUpgradeDlg page(run.services(), nullptr);
    page.SetManualTicks(true);
    page.resize(CUpgradeDlg::kPageWidth, CUpgradeDlg::kPageHeight);
    page.show();
    SeenStatuses seen;
    bool installed = false;
    OpenDialog(page, [&](CUpgradeConfigDlg& dialog) {
        QCOMPARE(dialog.TypeBox().count(), 2);
        dialog.TypeBox().setCurrentIndex(dialog.TypeBox().findData(14));
        QCOMPARE(dialog.TypeBox().currentData().toInt(), 14);
        dialog.PathBox().setText(QString::fromStdString(run.image().string()));
        QTest::qWait(50);
        QVERIFY(dialog.grab().save(ArtefactName("upgrade_dialog")));
        Confirm(dialog, run.image());
        TickUntilTheRequestsGoOut(dialog);
        QTest::qWait(100);
        QVERIFY(dialog.grab().save(ArtefactName("upgrade_dialog_transfer")));
        // The transfer phase: a tick every 100 ms until the devices wait to go ahead and the
        // installation phase begins.
        for (int t = 0; t < 100 && dialog.Progress().maximum() != 130; ++t) {
            QTest::qWait(100);
            dialog.RunTick();
            NoteStatuses(page, seen);
        }
        QCOMPARE(dialog.Progress().maximum(), 130);
        QVERIFY(dialog.grab().save(ArtefactName("upgrade_dialog_install")));
        QCOMPARE(run.fleet().Received(core::kMsgUpgradeStarted).size() >= 3, true);
        // The installation: the devices install for half a second, restart and are silent for
        // two and a half; the run's searches come at its end, 124 to 130 ticks in.
        for (int t = 0; t < 123; ++t) {
            QTest::qWait(40);
            dialog.RunTick();
            NoteStatuses(page, seen);
        }
        for (int t = 0; t < 7 && dialog.isVisible(); ++t) {
            QTest::qWait(300);
            dialog.RunTick();
            NoteStatuses(page, seen);
        }
        installed = true;
    });
    QVERIFY(installed);
    QVERIFY(page.OpenDialog() == nullptr);
    QVERIFY(!FileServerRunning());

    // The page searched and refreshes a second later: the new version on the three devices of
    // the model, the old one on the fourth.
    const auto& model = page.Grid().Model();
    const int macColumn = page.ColumnOf(core::DeviceField::kMac);
    const int versionColumn = page.ColumnOf(core::DeviceField::kVersion);
    auto versionOf = [&](int k) {
        const auto row = model.FindRow(macColumn, MacOf(k));
        return row ? model.CellText(*row, versionColumn) : QString();
    };
    QTRY_COMPARE_WITH_TIMEOUT(versionOf(0), QString(kNewVersion), 8000);
    QCOMPARE(versionOf(1), QString(kNewVersion));
    QCOMPARE(versionOf(2), QString(kNewVersion));
    QCOMPARE(versionOf(3), QString("V2.1.1 build 7"));
    for (int k = 0; k < 3; ++k) {
        QVERIFY2(seen[MacOf(k)].count(QString::fromStdString(core::StatusText(6))) == 1,
                 qPrintable(MacOf(k)));
        QVERIFY2(seen[MacOf(k)].count(QString::fromStdString(core::StatusText(7))) == 1,
                 qPrintable(MacOf(k)));
    }
    QCOMPARE(seen[MacOf(3)], (std::set<QString>{QString::fromStdString(core::StatusText(1))}));
    QVERIFY(page.grab().save(ArtefactName("upgrade_page_after")));
}

void UpgradeNetTest::whenEveryDeviceFailsTheDialogEndsAfterTheTransfer() {
    Run run(*pair_, {"--count", "4", "--models", "14,14,14,1", "--heartbeat-ms", "300",
                     "--upgrade-fail", "0,1,2"});
    QVERIFY2(run.ready(), "the simulator did not start");
    QVERIFY(run.FindFleet(4));

    CUpgradeDlg page(run.services(), nullptr);
    page.SetManualTicks(true);
    page.show();
    SeenStatuses seen;
    bool ended = false;
    OpenDialog(page, [&](CUpgradeConfigDlg& dialog) {
        dialog.TypeBox().setCurrentIndex(dialog.TypeBox().findData(14));
        Confirm(dialog, run.image());
        TickUntilTheRequestsGoOut(dialog);
        for (int t = 0; t < 100 && dialog.isVisible(); ++t) {
            QTest::qWait(100);
            dialog.RunTick();
            NoteStatuses(page, seen);
            QVERIFY(dialog.Progress().maximum() == 120);
        }
        ended = !dialog.isVisible();
    });
    QVERIFY(ended);
    QVERIFY(!FileServerRunning());
    QVERIFY(run.fleet().Received(core::kMsgUpgradeStarted).empty());
    const QString failed = QString::fromStdString(core::StatusText(9));
    for (int k = 0; k < 3; ++k) {
        const QStringList shown(seen[MacOf(k)].begin(), seen[MacOf(k)].end());
        QVERIFY2(seen[MacOf(k)].count(failed) == 1,
                 qPrintable(MacOf(k) + " showed " + shown.join(", ")));
    }
    // The list, refreshed a second after the dialog, keeps showing it.
    const auto& model = page.Grid().Model();
    const int macColumn = page.ColumnOf(core::DeviceField::kMac);
    const int statusColumn = page.ColumnOf(core::DeviceField::kStatus);
    auto statusOf = [&](int k) {
        const auto row = model.FindRow(macColumn, MacOf(k));
        return row ? model.CellText(*row, statusColumn) : QString();
    };
    QTest::qWait(1500);
    for (int k = 0; k < 3; ++k)
        QCOMPARE(statusOf(k), failed);
    QCOMPARE(statusOf(3), QString::fromStdString(core::StatusText(1)));
}

void UpgradeNetTest::aFileServerThatCannotRunIsNamedInTheProgressLabel() {
    Run run(*pair_, {"--count", "2", "--models", "14", "--heartbeat-ms", "300"});
    QVERIFY2(run.ready(), "the simulator did not start");
    QVERIFY(run.FindFleet(2));
    // Another program holds the TFTP port on this side.
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(69);
    QCOMPARE(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    CUpgradeDlg page(run.services(), nullptr);
    page.SetManualTicks(true);
    page.show();
    QString label;
    OpenDialog(page, [&](CUpgradeConfigDlg& dialog) {
        Confirm(dialog, run.image());
        for (int t = 1; t <= 5; ++t) {
            QTest::qWait(t < 3 ? 50 : 400);
            dialog.RunTick();
        }
        label = dialog.ProgressLabel().text();
        QVERIFY(dialog.grab().save(ArtefactName("upgrade_dialog_no_server")));
        QTest::mouseClick(&dialog.CloseButton(), Qt::LeftButton);
    });
    ::close(holder);
    const QString expected =
        QString::fromStdString(core::Translate("Upgrade file transfer progress")) + "\n" +
        QString::fromStdString(core::Translate("The file server is not running")) + ": " +
        QString::fromStdString(core::Translate("UDP port 69 is in use by another program"));
    QCOMPARE(label, expected);
}

QTEST_MAIN(UpgradeNetTest)
#include "upgrade_net_test.moc"
