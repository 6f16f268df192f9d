// The management page and its configuration dialog with the real engine and store, on the
// system side of a namespace pair, against a simulated fleet: the name, SSID, channel and VLAN
// changed through the dialog reach the device as its reported bytes with only those fields
// changed, and the device's next report shows them. Leaves pictures of the four tabs among the
// build's artefacts.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "core/engine/device_comm.h"
#include "core/protocol/request_blocks.h"
#include "core/store/sql_management.h"
#include "core/support/settings.h"
#include "core/support/system_info.h"
#include "core/support/theme.h"
#include "core/support/translation.h"
#include "devsim_process.h"
#include "gui/config/config_dialog.h"
#include "gui/config/ip_tab.h"
#include "gui/config/management_page.h"
#include "gui/config/vlan_tab.h"
#include "gui/config/wireless_tab.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_multi_pages.h"
#include "gui/controls/device_grid.h"
#include "gui/pagebase/wait_popup.h"
#include "modal_handler.h"

using namespace brelvo::gui;
namespace core = brelvo::core;
using brelvo::test::DevsimProcess;

namespace {

// Column of the management list whose click opens the configuration dialog for that row.
constexpr int kOperateColumn = 10;
// Index into the fleet started below, whose third model is 272; MacOf(kRelay) gives
// 00:90:4c:77:00:02.
constexpr int kRelay = 2;  // the model 272 access point of the fleet

// The simulated device k's MAC, with k as two lower-case hex digits: k = 2 gives
// 00:90:4c:77:00:02.
QString MacOf(int k) {
    return QString::asprintf("00:90:4c:77:00:%02x", k);
}

template <typename Block>
std::vector<uint8_t> BlockBytes(const Block& block) {
    std::vector<uint8_t> bytes(sizeof block);
    std::memcpy(bytes.data(), &block, sizeof block);
    return bytes;
}

// The host around the page: the 30-second refresh flag, nothing else.
class QuietHost : public PageHost {
public:
    // Starts true; the page may read or change it, and the other calls do nothing.
    bool AutoRefresh() const override { return autoRefresh_; }
    void SetAutoRefresh(bool on) override { autoRefresh_ = on; }
    void EnableMenu(bool) override {}
    void ConnectPager(CTMultiPages&, PageId) override {}

private:
    bool autoRefresh_ = true;
};

// The engine and store of one run of the program, on a scratch file of its own.
struct Session {
    std::filesystem::path file;
    std::unique_ptr<core::CSqlManagement> store;
    std::unique_ptr<core::CDeviceComm> engine;

    // The process id in the file name keeps parallel runs apart, e.g.
    // brelvo-config-dialog-4321.db; each Session gets its own store.
    explicit Session(const char* name)
        : file(std::filesystem::temp_directory_path() /
               (std::string(name) + "-" + std::to_string(::getpid()) + ".db")),
          store(std::make_unique<core::CSqlManagement>(file)),
          engine(std::make_unique<core::CDeviceComm>(*store)) {}
    // The engine was built on *store, so it goes first.
    ~Session() {
        engine.reset();
        store.reset();
    }

    // Starts a search, then polls for up to eight seconds until the store holds a nonzero status
    // for mac; false on timeout.
    bool Reported(const QString& mac) {
        engine->SearchDevices();
        return DevsimProcess::WaitUntil(
            [&] { return store->GetDeviceStatus(mac.toStdString()) != 0; },
            std::chrono::seconds(8));
    }
};

}  // namespace

class ConfigDialogNetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        pair_ = brelvo::test::NetPair::FromEnvironment();
        if (!pair_)
            QSKIP("not inside a namespace pair: run through tests/net/netns_pair.sh");
    }

    void nameSsidChannelAndVlanThroughTheDialog();

private:
    std::optional<brelvo::test::NetPair> pair_;
};

void ConfigDialogNetTest::nameSsidChannelAndVlanThroughTheDialog() {
    // Three devices; the 400 ms reboot silence is outlasted by the 600 ms wait before the second
    // session.
    DevsimProcess fleet(
        *pair_, {"--count", "3", "--models", "1,14,272", "--names",
                 "North-Tower,North-Tower-STA,Hilltop-Relay", "--reboot-silence-ms", "400"});
    QVERIFY2(fleet.ready(), "the simulator did not start");

    const auto folder = core::GetProgramFolder();
    core::LoadLanguage(folder);
    const core::Settings settings(folder);
    const core::Theme theme = core::LoadTheme(settings);
    const core::SkinPaths skin = core::BuildSkinPaths(folder, core::LanguageId());
    // Picks the picture suffix: _zh.png under Chinese, .png otherwise.
    const bool chinese = core::LanguageId() == core::kLanguageChinese;
    const QString artefacts = QStringLiteral(BRELVO_ARTEFACT_DIR);
    QDir().mkpath(artefacts);

    // Declared outside the session's scope so the device as first reported outlives that session.
    std::optional<core::ap_info_stu> before;
    {
        Session session("brelvo-config-dialog");
        QVERIFY(session.engine->Start(3, 300));
        QVERIFY(session.Reported(MacOf(kRelay)));
        before = session.store->GetDevice(MacOf(kRelay).toStdString());
        QVERIFY(before.has_value());

        QuietHost host;
        PageServices services{*session.store, *session.engine, theme, skin, host};
        CManagementDlg page(services, nullptr);
        page.RefreshCurrentPage();
        // Stays -1 if no row holds the relay; with duplicates the last match wins.
        int row = -1;
        for (int r = 0; r < page.Grid().Model().rowCount(); ++r) {
            if (core::RecordMac(page.RowDevice(r)) == MacOf(kRelay).toStdString())
                row = r;
        }
        QVERIFY(row >= 0);

        bool acted = false;
        int waitTicks = 0;
        brelvo::test::ModalHandler handler([&](QWidget* modal) {
            auto* dialog = qobject_cast<CManagementConfigDlg*>(modal);
            // Any other modal is closed so the click's flow can finish.
            if (dialog == nullptr) {
                modal->close();
                return;
            }
            acted = true;
            // The four tabs as the device opened them.
            const char* names[] = {"wireless", "ip", "vlan", "reboot"};
            for (int tab = 0; tab < 4; ++tab) {
                dialog->ShowTab(static_cast<CManagementConfigDlg::Tab>(tab));
                QTest::qWait(50);
                dialog->grab().save(artefacts + "/config_" + names[tab] +
                                    (chinese ? "_zh.png" : ".png"));
            }
            dialog->ShowTab(CManagementConfigDlg::kWirelessTab);

            dialog->IpTab().NameEdit().setText("Hilltop");
            dialog->WirelessTab().SsidEdit().setText("relay-5");
            QComboBox& channels = dialog->WirelessTab().ChannelList();
            const int channel = channels.findData(149);
            QVERIFY(channel >= 0);
            channels.setCurrentIndex(channel);
            // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it
            // is emitted by hand for the dialog to react as to one.
            emit channels.activated(channel);
            dialog->ShowTab(CManagementConfigDlg::kVlanTab);
            dialog->VlanTab().EnableBox().click();
            dialog->VlanTab().ManageEdit().setText("20");

            brelvo::test::ModalHandler wait([&](QWidget* waiting) {
                auto* popup = qobject_cast<CWaitDlg*>(waiting);
                QVERIFY(popup != nullptr);
                waitTicks = popup->TotalTicks();
                // Ticks the popup by hand until it hides instead of waiting in real time.
                while (popup->isVisible())
                    popup->OnTick();
            });
            wait.Ignore(dialog);
            dialog->SaveButton().click();
            // Closes the dialog if Save left it open, so the handler returns.
            if (dialog->isVisible())
                dialog->reject();
        });
        emit page.Grid().CellClicked(row, kOperateColumn);
        QVERIFY(acted);
        QCOMPARE(waitTicks, 120);
        page.WaitForSave();
        // Waits for message 13 to reach the simulator before the session, and its engine, are torn
        // down.
        QVERIFY(DevsimProcess::WaitUntil([&] { return !fleet.Received(13).empty(); },
                                         std::chrono::seconds(5)));
    }

    // What reached the device: its reported slices with only the edited fields changed.
    auto first = [&](int message) {
        // The payload of the first message of that number, or empty so a missing message fails the
        // comparison rather than reading past the end.
        const auto received = fleet.Received(message);
        return received.empty() ? std::vector<uint8_t>{} : received.front().payload;
    };
    // Edits are applied in order on one copy, so each later block is sliced from a record that
    // also has the earlier edits.
    core::ap_info_stu edited = *before;
    core::WriteTextField(edited.ap_name, edited.ap_name_len, "Hilltop");
    QCOMPARE(first(8), BlockBytes(core::SliceOf<core::name_block>(edited)));
    edited.channel = 149;
    core::WriteTextField(edited.ssid, edited.ssid_len, "relay-5");
    std::vector<uint8_t> wireless = BlockBytes(core::SliceOf<core::radio_block>(edited));
    wireless.resize(wireless.size() + 14, 0);  // model 272: DFS off in the tail
    QCOMPARE(first(4), wireless);
    edited.vlan_en = 1;
    edited.vlan_id = 20;
    std::vector<uint8_t> vlan = BlockBytes(core::SliceOf<core::vlan_block>(edited));
    const auto tail = BlockBytes(core::SliceOf<core::feature_block>(edited));
    // The VLAN message is the VLAN block, then the first ten bytes of the feature block,
    // zero-filled or cut to 24 bytes.
    vlan.insert(vlan.end(), tail.begin(), tail.begin() + 10);
    vlan.resize(24, 0);
    QCOMPARE(first(13), vlan);
    // Message 3 was never sent during the save.
    QVERIFY(fleet.Received(3).empty());

    // The device restarted for its VLAN; a new run of the program reads its next report.
    QTest::qWait(600);
    // A fresh Session with its own file, so the values come from the device's new report rather
    // than the first store.
    Session next("brelvo-config-dialog-next");
    QVERIFY(next.engine->Start(3, 300));
    QVERIFY(next.Reported(MacOf(kRelay)));
    const auto after = next.store->GetDevice(MacOf(kRelay).toStdString());
    QVERIFY(after.has_value());
    QCOMPARE(core::ReadTextField(after->ap_name, after->ap_name_len), std::string("Hilltop"));
    QCOMPARE(core::ReadTextField(after->ssid, after->ssid_len), std::string("relay-5"));
    QCOMPARE(int(after->channel), 149);
    QCOMPARE(int(after->vlan_en), 1);
    QCOMPARE(int(after->vlan_id), 20);
}

QTEST_MAIN(ConfigDialogNetTest)
#include "config_dialog_net_test.moc"
