// The reboot and restore pages of the real window, with the real engine and store, against a
// simulated fleet that restarts in three seconds: three devices rebooted from the page show
// "Restarting" and come back online with their uptime reset; a renamed device restored to its
// factory settings comes back with its factory name at its factory address. The wait pop-up
// keeps its minute: the test ticks it to its end once the devices are back.
#include <QDir>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/operations/batch_plans.h"
#include "core/operations/fresh_search.h"
#include "core/operations/send_plan.h"
#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"
#include "core/protocol/value_texts.h"
#include "core/rules/batch_selection.h"
#include "core/rules/outgoing_names.h"
#include "core/support/system_info.h"
#include "devsim_process.h"
#include "gui/app/application.h"
#include "gui/app/main_window.h"
#include "gui/app/menu.h"
#include "gui/app/page_factory.h"
#include "gui/app/page_host.h"
#include "gui/config/reset_list_page.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/device_grid.h"
#include "gui/pagebase/wait_popup.h"
#include "modal_handler.h"

using namespace brelvo::gui;
using namespace std::chrono_literals;

namespace {

constexpr int kFleetSize = 4;
constexpr int kName = 2;
constexpr int kIp = 4;
constexpr int kStatus = 10;
// Device 3 goes back to this address of the pair's device side after a factory reset.
constexpr int kFactoryAddressIndex = 20;

QString MacOf(int k) {
    return QString::asprintf("00:90:4c:77:00:%02x", k);
}

// The row that shows the device with this MAC; -1 when it is not listed.
int RowOf(const CDeviceListPage& page, const QString& mac) {
    for (int row = 0; row < page.Grid().Model().rowCount(); ++row) {
        if (QString::fromStdString(brelvo::core::RecordMac(page.RowDevice(row))) == mac)
            return row;
    }
    return -1;
}

QString Cell(const CDeviceListPage& page, const QString& mac, int column) {
    const int row = RowOf(page, mac);
    return row < 0 ? QString() : page.Grid().Model().CellText(row, column);
}

// Presses the page's action button, confirms, and runs `duringWait` inside the wait pop-up,
// which then ticks the pop-up to its end. False when something else opened.
bool ConfirmAndWait(CResetListPage& page, const std::function<void(CWaitDlg&)>& duringWait) {
    bool waited = false;
    std::optional<brelvo::test::ModalHandler> wait;
    brelvo::test::ModalHandler confirm([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (box == nullptr) {
            modal->close();
            return;
        }
        wait.emplace([&](QWidget* inner) {
            auto* popup = qobject_cast<CWaitDlg*>(inner);
            if (popup == nullptr) {
                inner->close();
                return;
            }
            waited = true;
            duringWait(*popup);
            for (int k = 0; k < 1000 && popup->isVisible(); ++k)
                popup->OnTick();
        });
        wait->Ignore(box);
        box->button(QMessageBox::Ok)->click();
    });
    page.ActionButton().click();
    return waited;
}

}  // namespace

class ResetPagesNetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rebootThreeDevicesFromThePage();
    void factoryResetBringsARenamedDeviceBack();

private:
    // The page through its menu button, once the host has refreshed it; null otherwise.
    CResetListPage* ShowPage(PageId id);
    std::optional<brelvo::core::ap_info_stu> Stored(const QString& mac) {
        return application_->store()->GetDevice(mac.toStdString());
    }
    std::string FactoryIp() const { return pair_->DeviceIp(kFactoryAddressIndex + 3); }
    void SavePicture(QWidget& widget, const char* name) {
        const QString folder = QStringLiteral(BRELVO_ARTEFACT_DIR);
        QDir().mkpath(folder);
        QVERIFY(widget.grab().save(folder + "/" + QString::fromLatin1(name)));
    }

    std::optional<brelvo::test::NetPair> pair_;
    std::unique_ptr<brelvo::test::DevsimProcess> fleet_;
    std::unique_ptr<CApplicationApp> application_;
    std::unique_ptr<CApplicationDlg> window_;
};

void ResetPagesNetTest::initTestCase() {
    pair_ = brelvo::test::NetPair::FromEnvironment();
    if (!pair_)
        QSKIP("not inside a namespace pair: run through tests/net/netns_pair.sh");
    fleet_ = std::make_unique<brelvo::test::DevsimProcess>(
        *pair_,
        std::vector<std::string>{"--count", std::to_string(kFleetSize), "--names",
                                 "Mill-Mast,Mill-Mast-STA,Ridge,Ridge-STA", "--reboot-silence-ms",
                                 "3000", "--factory-ip", pair_->DeviceIp(kFactoryAddressIndex)});
    QVERIFY2(fleet_->ready(), "the simulator did not start");

    application_ = std::make_unique<CApplicationApp>();
    application_->LoadSettings(brelvo::core::GetProgramFolder());
    application_->StartEngineAndStore();
    window_ = std::make_unique<CApplicationDlg>(
        HostResources{*application_->store(), *application_->engine(), application_->theme(),
                      application_->skin()},
        CreatePage);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    brelvo::core::StartFreshSearch(*application_->engine());
}

void ResetPagesNetTest::cleanupTestCase() {
    if (window_)
        window_->accept();
    window_.reset();
}

CResetListPage* ResetPagesNetTest::ShowPage(PageId id) {
    QTest::mouseClick(&window_->Menu().Button(id), Qt::LeftButton);
    // The host's own refresh of the page just shown is over before any row is ticked.
    if (!QTest::qWaitFor([&] { return !window_->Host().ShownPageTimer().isActive(); }, 5000))
        return nullptr;
    auto* page = dynamic_cast<CResetListPage*>(window_->Host().Page(id));
    return page != nullptr && page->isVisible() ? page : nullptr;
}

void ResetPagesNetTest::rebootThreeDevicesFromThePage() {
    CResetListPage* shown = ShowPage(kPageReboot);
    QVERIFY(shown != nullptr);
    CResetListPage& page = *shown;
    QCOMPARE(page.Kind(), brelvo::core::ResetKind::kReboot);
    // The refresh button, as the operator would press it while the devices report.
    QTRY_VERIFY_WITH_TIMEOUT(
        (page.RefreshCurrentPage(), page.Grid().Model().rowCount()) == kFleetSize, 15000);
    const QString online = QString::fromStdString(brelvo::core::StatusText(1));
    const QString restarting = QStringLiteral("Restarting");
    for (const int k : {0, 1, 2}) {
        QCOMPARE(Cell(page, MacOf(k), kStatus), online);
        QVERIFY(Stored(MacOf(k))->up_time >= 1000);
        page.Grid().Model().SetChecked(RowOf(page, MacOf(k)), true);
    }

    const bool waited = ConfirmAndWait(page, [&](CWaitDlg&) {
        // The answers set the stored status; the page's timer shows it within a second or so.
        QTRY_VERIFY_WITH_TIMEOUT(Cell(page, MacOf(0), kStatus) == restarting &&
                                     Cell(page, MacOf(1), kStatus) == restarting &&
                                     Cell(page, MacOf(2), kStatus) == restarting,
                                 5000);
        QCOMPARE(Cell(page, MacOf(3), kStatus), online);
        SavePicture(*window_, "reboot_restarting.png");
        // Back after their reboot time, with a fresh report.
        QTRY_VERIFY_WITH_TIMEOUT(Cell(page, MacOf(0), kStatus) == online &&
                                     Cell(page, MacOf(1), kStatus) == online &&
                                     Cell(page, MacOf(2), kStatus) == online,
                                 15000);
    });
    QVERIFY(waited);
    QVERIFY(!page.StatusTimer().isActive());

    // The refresh a second after the pop-up closed lists all four online again.
    QVERIFY(page.RefreshTimer().isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!page.RefreshTimer().isActive(), 5000);
    QCOMPARE(page.Grid().Model().rowCount(), kFleetSize);
    QCOMPARE(page.OnlineCount(), kFleetSize);
    for (int k = 0; k < kFleetSize; ++k)
        QCOMPARE(Cell(page, MacOf(k), kStatus), online);
    // The rebooted devices started their uptime again; the other did not.
    for (const int k : {0, 1, 2})
        QVERIFY(Stored(MacOf(k))->up_time < 100);
    QVERIFY(Stored(MacOf(3))->up_time >= 1000);
}

void ResetPagesNetTest::factoryResetBringsARenamedDeviceBack() {
    const QString mac = MacOf(3);
    const auto before = Stored(mac);
    QVERIFY(before && brelvo::core::RecordMac(*before) == mac.toStdString());
    QVERIFY(brelvo::core::IpBytesToText(before->ip) != FactoryIp());

    // Renamed, as from the status page, and read back.
    brelvo::core::DeviceEngine& engine = *application_->engine();
    const brelvo::core::device_target target = brelvo::core::RowOf(*before, false).target;
    const auto renamed = brelvo::core::SendPlanAndWait(
        std::stop_token{}, engine,
        brelvo::core::PlanRename(target, brelvo::core::MakeNameBlock("Renamed-Mast")), 5s);
    QCOMPARE(renamed.front().outcome, brelvo::core::SendOutcome::kAcknowledged);
    QVERIFY(engine.SendRequest(brelvo::core::TargetIp(target), brelvo::core::kMsgReport, {},
                               mac.toStdString(), true));
    QTRY_VERIFY_WITH_TIMEOUT(brelvo::core::ReadTextField(
                                 Stored(mac)->ap_name, Stored(mac)->ap_name_len) == "Renamed-Mast",
                             5000);

    CResetListPage* shown = ShowPage(kPageRestore);
    QVERIFY(shown != nullptr);
    CResetListPage& page = *shown;
    QCOMPARE(page.Kind(), brelvo::core::ResetKind::kRestore);
    QTRY_COMPARE_WITH_TIMEOUT(Cell(page, mac, kName), QStringLiteral("Renamed-Mast"), 5000);
    page.Grid().Model().SetChecked(RowOf(page, mac), true);

    const QString resetting = QString::fromStdString(brelvo::core::StatusText(5));
    const bool waited = ConfirmAndWait(page, [&](CWaitDlg&) {
        QTRY_COMPARE_WITH_TIMEOUT(Cell(page, mac, kStatus), resetting, 5000);
        // Back with its factory record, from its factory address.
        QTRY_VERIFY_WITH_TIMEOUT(brelvo::core::IpBytesToText(Stored(mac)->ip) == FactoryIp(),
                                 15000);
    });
    QVERIFY(waited);

    QTRY_VERIFY_WITH_TIMEOUT(!page.RefreshTimer().isActive(), 5000);
    QCOMPARE(Cell(page, mac, kName), QStringLiteral("Ridge-STA"));
    QCOMPARE(Cell(page, mac, kIp), QString::fromStdString(FactoryIp()));
    QCOMPARE(Cell(page, mac, kStatus), QString::fromStdString(brelvo::core::StatusText(1)));
    QCOMPARE(page.Grid().Model().rowCount(), kFleetSize);
}

QTEST_MAIN(ResetPagesNetTest)
#include "reset_pages_net_test.moc"
