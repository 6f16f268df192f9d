// The bridge page and its wizard with the real engine and store, on the system side of a
// namespace pair, against a simulated fleet: a station surveys, joins an access point through
// the four pages, and its Status shows "Bridge success"; with a wrong key another one shows
// "Bridge fail". The bytes the station received are checked against the request's layout, and
// pictures of the four pages are left among the build's artefacts.
#include <QComboBox>
#include <QDir>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/engine/device_comm.h"
#include "core/operations/fresh_search.h"
#include "core/protocol/value_texts.h"
#include "core/store/sql_management.h"
#include "core/support/settings.h"
#include "core/support/system_info.h"
#include "core/support/theme.h"
#include "core/support/translation.h"
#include "devsim_process.h"
#include "gui/bridge/addressing_page.h"
#include "gui/bridge/bridge_config_dialog.h"
#include "gui/bridge/bridge_page.h"
#include "gui/bridge/security_page.h"
#include "gui/bridge/survey_page.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/device_grid.h"
#include "gui/controls/ip_address_edit.h"
#include "modal_handler.h"
#include "page_fakes.h"
#include "test_bytes.h"

using namespace brelvo::gui;
using brelvo::test::Ascii;
using brelvo::test::Hex;

namespace {

// Columns of the bridge list and of the survey list.
constexpr int kMacColumn = 4;
constexpr int kStatusColumn = 9;
constexpr int kOperateColumn = 10;
constexpr int kSurveySelect = 0;
constexpr int kSurveyMac = 3;

// Access points and stations in turn; the access points with three kinds of security.
const std::vector<std::string> kFleetArguments{
    "--count",
    "8",
    "--models",
    "1,14",
    "--names",
    "North-Tower,North-Tower-STA,Barn-Roof,Barn-Roof-STA,Water-Tank,Silo-3,Church-Spire,"
    "Farm-Office",
    "--security",
    "wpa2-psk/tkip,none,wpa-psk/aes,none,none,none,wpa-wpa2-psk/tkip-aes,none",
    "--reboot-silence-ms",
    "500",
};

std::string MacOf(int k) {
    char text[18];
    std::snprintf(text, sizeof text, "00:90:4c:77:00:%02x", k);
    return text;
}

QString Picture(const char* name) {
    const QString folder = QStringLiteral(BRELVO_ARTEFACT_DIR);
    QDir().mkpath(folder);
    const bool chinese = brelvo::core::LanguageId() == brelvo::core::kLanguageChinese;
    return folder + "/" + QString::fromLatin1(name) + (chinese ? "_zh.png" : ".png");
}

// The wizard as an operator goes through it: tick the access point, type the key, change the
// address if asked, Save. With `pictures`, each page is saved as it stands.
void RunWizard(CBridgeConfigDlg& wizard, const std::string& accessPoint, const QString& key,
               const QString& newAddress, bool pictures) {
    auto& survey = wizard.SurveyPage();
    auto& list = survey.Grid().Model();
    // The survey-complete flag ends the scan at the next tick of its timer.
    QTRY_VERIFY_WITH_TIMEOUT(!survey.IsScanning(), 10000);
    const auto row = list.FindRow(kSurveyMac, QString::fromStdString(accessPoint));
    QVERIFY2(row.has_value(), accessPoint.c_str());
    QTest::mouseClick(survey.Grid().viewport(), Qt::LeftButton, Qt::NoModifier,
                      survey.Grid().visualRect(list.index(*row, kSurveySelect)).center());
    QVERIFY(wizard.NextButton().isEnabled());
    if (pictures)
        QVERIFY(wizard.grab().save(Picture("bridge_wizard_1_survey")));

    wizard.NextButton().click();
    auto& security = wizard.SecurityPage();
    QVERIFY(security.isVisible());
    if (pictures) {
        // The WEP part as well, which this station offers; then back to what the access point
        // asks for.
        const int preselected = security.ModeBox().currentIndex();
        security.ModeBox().setCurrentIndex(security.ModeBox().findData(1));
        QVERIFY(wizard.grab().save(Picture("bridge_wizard_2_security_wep")));
        security.ModeBox().setCurrentIndex(preselected);
    }
    security.KeyEdit().setText(key);
    if (pictures)
        QVERIFY(wizard.grab().save(Picture("bridge_wizard_2_security")));

    wizard.NextButton().click();
    auto& addressing = wizard.AddressingPage();
    QVERIFY(addressing.isVisible());
    if (!newAddress.isEmpty())
        addressing.AddressEdit().SetText(newAddress);
    if (pictures)
        QVERIFY(wizard.grab().save(Picture("bridge_wizard_3_addressing")));

    wizard.NextButton().click();
    QCOMPARE(wizard.Step(), brelvo::core::BridgeStep::kFinish);
    if (pictures)
        QVERIFY(wizard.grab().save(Picture("bridge_wizard_4_finish")));
    wizard.NextButton().click();
}

}  // namespace

class BridgeNetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        pair_ = brelvo::test::NetPair::FromEnvironment();
        if (!pair_)
            QSKIP("not inside a namespace pair: run through tests/net/netns_pair.sh");
    }

    void stationJoinsAnAccessPointThroughTheWizard();

private:
    std::optional<brelvo::test::NetPair> pair_;
};

void BridgeNetTest::stationJoinsAnAccessPointThroughTheWizard() {
    brelvo::test::DevsimProcess fleet(*pair_, kFleetArguments);
    QVERIFY2(fleet.ready(), "the simulator did not start");

    const std::filesystem::path folder = brelvo::core::GetProgramFolder();
    brelvo::core::LoadLanguage(folder);
    const brelvo::core::Settings settings(folder);
    const brelvo::core::Theme theme = brelvo::core::LoadTheme(settings);
    const brelvo::core::SkinPaths skin =
        brelvo::core::BuildSkinPaths(folder, brelvo::core::LanguageId());
    const auto file = std::filesystem::temp_directory_path() /
                      ("brelvo-bridge-net-" + std::to_string(::getpid()) + ".db");
    brelvo::core::CSqlManagement store(file);
    brelvo::core::CDeviceComm engine(store);
    QVERIFY(engine.Start(3, 1000));
    std::vector<std::string> macs;
    for (int k = 0; k < 8; ++k)
        macs.push_back(MacOf(k));
    const auto lookup =
        brelvo::core::FindStoredDevices({}, engine, store, macs, std::chrono::seconds(20));
    QVERIFY(lookup.missing.empty());

    brelvo::test::FakeHost host;
    PageServices services{store, engine, theme, skin, host};
    CBridgeDlg page(services, nullptr);
    page.resize(CDeviceListPage::kPageWidth, CDeviceListPage::kPageHeight);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    page.RefreshCurrentPage();
    auto& model = page.Grid().Model();

    // Station 1 joins access point 0 (WPA2-PSK with TKIP, key "secret-0") and takes .40.
    auto openWizard = [&](int station, const std::string& accessPoint, const QString& key,
                          const QString& newAddress, bool pictures) {
        const auto row = model.FindRow(kMacColumn, QString::fromStdString(MacOf(station)));
        QVERIFY(row.has_value());
        brelvo::test::ModalHandler handler([&](QWidget* modal) {
            auto* wizard = qobject_cast<CBridgeConfigDlg*>(modal);
            QVERIFY(wizard != nullptr);
            RunWizard(*wizard, accessPoint, key, newAddress, pictures);
            if (wizard->isVisible())
                wizard->CloseButton().click();
        });
        QTest::mouseClick(page.Grid().viewport(), Qt::LeftButton, Qt::NoModifier,
                          page.Grid().visualRect(model.index(*row, kOperateColumn)).center());
        QVERIFY(handler.Ran());
    };
    openWizard(1, "02:90:4c:77:00:00", QStringLiteral("secret-0"), QStringLiteral("192.168.77.40"),
               true);
    QCOMPARE(page.Wizard()->result(), int{QDialog::Accepted});
    const QString success =
        QString::fromStdString(brelvo::core::StatusText(brelvo::core::kStatusBridgeSucceeded));
    QTRY_COMPARE_WITH_TIMEOUT(
        model.CellText(*model.FindRow(kMacColumn, QString::fromStdString(MacOf(1))), kStatusColumn),
        success, 5000);

    // What the station received: the link to "sim-link-0" on channel 1 (WPA2-PSK, TKIP, the
    // key), then its new addressing (gateway and first DNS server .1 as before), then two bytes
    // left 0.
    std::vector<uint8_t> expected(328, 0);
    auto put = [&expected](std::size_t offset, const std::vector<uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(),
                  expected.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(0, Hex("02 02904C770000 01"));
    put(8, Ascii("sim-link-0"));
    put(40, Hex("0A 00 03 01"));
    put(44, Ascii("secret-0"));
    put(108, Hex("08 00000000"));
    put(304, Hex("01 C0A84D28 FFFFFF00 C0A84D01 C0A84D01 00000000 00"));
    const auto bridges = fleet.Received(7);
    QVERIFY(!bridges.empty());
    QCOMPARE(bridges.front().mac, MacOf(1));
    QCOMPARE(bridges.front().payload, expected);

    // Station 3 tries access point 2 (WPA-PSK with AES) with a key that is not its key.
    openWizard(3, "02:90:4c:77:00:02", QStringLiteral("not-the-key"), QString(), false);
    const QString fail =
        QString::fromStdString(brelvo::core::StatusText(brelvo::core::kStatusBridgeFailed));
    QTRY_COMPARE_WITH_TIMEOUT(
        model.CellText(*model.FindRow(kMacColumn, QString::fromStdString(MacOf(3))), kStatusColumn),
        fail, 5000);

    QTest::qWait(150);
    QVERIFY(page.grab().save(Picture("bridge_page_after")));
}

QTEST_MAIN(BridgeNetTest)
#include "bridge_net_test.moc"
