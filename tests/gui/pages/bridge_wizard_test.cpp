// The bridge page's Operate cell and its wizard against fakes: the mode-switch message, the
// survey page (scan at once and on its button, thirty ticks or the survey-complete flag, the
// list strongest first with its pictures, one ticked row for Next, re-sorting), the steps with
// Back and Save, the security page preset from the survey code, every check of the security and
// addressing pages with its message, and the bridge request that Save sends.
#include <QComboBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"
#include "core/protocol/value_texts.h"
#include "core/rules/wireless/bridge_wizard.h"
#include "gui/bridge/addressing_page.h"
#include "gui/bridge/bridge_config_dialog.h"
#include "gui/bridge/bridge_page.h"
#include "gui/bridge/finish_page.h"
#include "gui/bridge/security_page.h"
#include "gui/bridge/survey_page.h"
#include "gui/bridge/wep_page.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/device_grid.h"
#include "gui/controls/ip_address_edit.h"
#include "modal_handler.h"
#include "page_fakes.h"
#include "test_bytes.h"

using brelvo::core::BridgeStep;
using brelvo::core::config_otherwl_basic;
using brelvo::gui::CBridgeConfigDlg;
using brelvo::gui::CBridgeDlg;
using brelvo::test::Ascii;
using brelvo::test::Hex;
using brelvo::test::MakeDevice;
using brelvo::test::ModalHandler;
using brelvo::test::PressOk;

namespace {

// Columns of the survey list and of the bridge list.
enum SurveyColumn { kSelect, kSsid, kChannel, kMac, kSecurity, kSignal };
// Column indices of the bridge page's list: the station's row is found by its MAC text, its status
// is read from column 9, and clicking column 10 operates on it.
constexpr int kBridgeMac = 4;
constexpr int kBridgeStatus = 9;
constexpr int kBridgeOperate = 10;

// Builds one survey entry whose MAC ends with the index as a hex byte, so index 4 gives
// 02:90:4c:77:00:04. The signal is stored as a signed byte, the channel defaults to 6, and the
// code goes into secure_mode. WriteTextField fills both ssid and ssid_len.
config_otherwl_basic Surveyed(int index, int signal, uint8_t code, const char* ssid,
                              uint8_t channel = 6) {
    config_otherwl_basic entry{};
    const auto mac =
        brelvo::core::MacTextToBytes(QString::asprintf("02:90:4c:77:00:%02x", index).toStdString());
    std::copy(mac.begin(), mac.end(), entry.mac);
    entry.signal = static_cast<int8_t>(signal);
    entry.channel = channel;
    entry.secure_mode = code;
    brelvo::core::WriteTextField(entry.ssid, entry.ssid_len, ssid);
    return entry;
}

// The survey table as the engine fills it; sorted as the store sorts it.
class SurveyStore : public brelvo::test::FakeStore {
public:
    // surveyed is what every query returns, unchanged by deletes. survey_queries records each
    // (key, ascending) request so tests can see which sort the page asked for, and survey_deletes
    // counts clear requests.
    std::vector<config_otherwl_basic> surveyed;
    std::vector<std::pair<int, bool>> survey_queries;
    std::atomic<int> survey_deletes{0};

    // Sorts a copy by the text of the chosen field. Adding 1000 before converting keeps string
    // order numeric for the values used: -75 becomes "925" and -40 becomes "960", so ascending
    // puts -75 first. stable_sort keeps equal keys in insertion order, and descending only swaps
    // the operands.
    std::optional<std::vector<config_otherwl_basic>> QuerySurveyedAps(int key,
                                                                      bool ascending) override {
        survey_queries.emplace_back(key, ascending);
        std::vector<config_otherwl_basic> rows = surveyed;
        auto value = [key](const config_otherwl_basic& e) {
            switch (key) {
                case brelvo::core::kSurveySortSignal:
                    return QString::number(e.signal + 1000);
                case brelvo::core::kSurveySortChannel:
                    return QString::number(e.channel + 1000);
                case brelvo::core::kSurveySortMac:
                    return QString::fromStdString(brelvo::core::MacBytesToText(e.mac));
                default:
                    return QString::fromStdString(brelvo::core::ReadTextField(e.ssid, e.ssid_len));
            }
        };
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            return ascending ? value(a) < value(b) : value(b) < value(a);
        });
        return rows;
    }
    // Returns the first entry whose MAC text matches; an unknown MAC gives a zero-filled entry,
    // not an empty optional.
    std::optional<config_otherwl_basic> GetSurveyedAp(std::string_view mac) override {
        for (const auto& entry : surveyed) {
            if (brelvo::core::MacBytesToText(entry.mac) == mac)
                return entry;
        }
        return config_otherwl_basic{};
    }
    // Only counts the request; surveyed stays filled, so every later scan lists the same four
    // access points again.
    bool DeleteSurveyedAps() override {
        ++survey_deletes;
        return true;
    }
    // One IP text per stored device, duplicates included, so two devices sharing an address both
    // appear.
    std::optional<std::vector<std::string>> GetAllIp() override {
        std::vector<std::string> ips;
        for (const auto& device : devices)
            ips.push_back(brelvo::core::IpBytesToText(device.ip));
        return ips;
    }
};

class SurveyEngine : public brelvo::test::FakeEngine {
public:
    // Stands for the device's survey-complete flag. Tests raise it to end a scan on the next tick
    // and lower it before a rescan.
    std::atomic<bool> complete{false};
    bool SurveyComplete() const override { return complete; }

    // Keeps only the requests with this message id, in the order they were sent.
    std::vector<brelvo::test::SentRequest> SentOf(uint16_t message) const {
        std::vector<brelvo::test::SentRequest> sent;
        for (const auto& request : Sent()) {
            if (request.message == message)
                sent.push_back(request);
        }
        return sent;
    }
};

// The station every wizard test bridges: model `type` at 192.168.1.3/24.
struct Fixture {
    SurveyStore store;
    SurveyEngine engine;
    brelvo::test::FakeHost host;
    brelvo::core::Theme theme;
    brelvo::core::SkinPaths skin = brelvo::core::BuildSkinPaths(BRELVO_SKIN_SOURCE_DIR "/..", 1033);
    brelvo::gui::PageServices services{store, engine, theme, skin, host};
    // Counts calls of the callback the wizard is given in Open; the save test waits for it to
    // reach 1.
    int answered = 0;
    std::unique_ptr<CBridgeConfigDlg> wizard;

    explicit Fixture(uint16_t type = 1) {
        store.devices.push_back(MakeDevice(2, type));  // 192.168.1.3
        store.devices.push_back(MakeDevice(3, type));  // 192.168.1.4
        store.surveyed = {Surveyed(0, -60, 5, "sim-link-0"), Surveyed(2, -40, 3, "north"),
                          Surveyed(4, -75, 12, "quarry"), Surveyed(6, -59, 0, "depot")};
    }
    const brelvo::core::ap_info_stu& Station() const { return store.devices.front(); }
    // The wizard's target: the station's IP text, its MAC and its model type.
    brelvo::core::device_target Target() const {
        return brelvo::core::MakeTarget(brelvo::core::IpBytesToText(Station().ip),
                                        brelvo::core::RecordMac(Station()), Station().ap_type);
    }

    // Opens the wizard as the bridge page does and waits until its survey went out.
    void Open() {
        // The callback counts answers. QTRY_COMPARE keeps processing events until exactly one site
        // survey has gone out, so the test does not rely on show sending it synchronously.
        wizard = std::make_unique<CBridgeConfigDlg>(
            services, Station(), Target(), [this] { ++answered; }, nullptr);
        wizard->show();
        QTRY_COMPARE(engine.SentOf(brelvo::core::kMsgSiteSurvey).size(), std::size_t{1});
    }
    brelvo::gui::CBridgeSearcgAPDlg& Survey() { return wizard->SurveyPage(); }
    brelvo::gui::CBridgeSecureDlg& Security() { return wizard->SecurityPage(); }
    brelvo::gui::CBridgeIPSetDlg& Addressing() { return wizard->AddressingPage(); }
    brelvo::gui::DeviceGridModel& List() { return Survey().Grid().Model(); }

    // The device's last survey packet arrived; the scan ends at the next tick.
    void FinishScan() {
        // Raising the flag before a single tick ends the scan at once instead of after thirty
        // ticks.
        engine.complete = true;
        Survey().OnScanTick();
    }
    void ClickCell(int row, int column) {
        auto& grid = Survey().Grid();
        // Clicks the centre of the cell in viewport coordinates, so ticking goes through the
        // view's mouse handling rather than through the model.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid.visualRect(List().index(row, column)).center());
    }
    void ClickHeader(int column) {
        QHeaderView* header = Survey().Grid().horizontalHeader();
        // The x position is the middle of the section in header viewport coordinates; together
        // with half the header height, it hits that column's title.
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(x, header->height() / 2));
    }
    // The row of the access point with this SSID.
    int RowOf(const char* ssid) {
        // Returns -1 when no row has this SSID.
        return List().FindRow(kSsid, QString::fromLatin1(ssid)).value_or(-1);
    }
    // Survey, tick the access point, Next: the security page, filled.
    void ToSecurity(const char* ssid = "sim-link-0") {
        // Each step relies on the previous one: Next is enabled only once a row is ticked, and
        // ticking needs a finished scan.
        Open();
        FinishScan();
        ClickCell(RowOf(ssid), kSelect);
        wizard->OnNext();
    }
    void ToAddressing(const char* key = "secret-0") {
        ToSecurity();
        // "secret-0" has 8 characters, the shortest ASCII key the security checks accept.
        Security().KeyEdit().setText(QString::fromLatin1(key));
        wizard->OnNext();
    }
    // Presses Next and gives the message of the box it shows (empty: no box).
    QString NextMessage() {
        QString message;
        // Any modal box is confirmed with OK and its text is kept; if Next shows no box, the
        // result stays empty.
        ModalHandler handler([&message](QWidget* modal) { message = PressOk(modal); });
        wizard->OnNext();
        return message;
    }
};

}  // namespace

class BridgeWizardTest : public QObject {
    Q_OBJECT

private slots:
    void operateCellFollowsTheModeSwitch_data();
    void operateCellFollowsTheModeSwitch();
    void scanStartsAtOnceAndEndsAfterThirtyTicks();
    void surveyListStrongestFirstWithItsPictures();
    void oneTickedRowEnablesNext();
    void reSortingUnticksAndDisablesNext();
    void scanButtonStartsOver();
    void securityPreselectedFromTheSurveyCode_data();
    void securityPreselectedFromTheSurveyCode();
    void bandwidthOnlyForItsModels();
    void securityChecks_data();
    void securityChecks();
    void addressingChecks_data();
    void addressingChecks();
    void backGoesOneStepDownAndRelabelsSave();
    void saveSendsTheBridgeRequestAndClosesTheWizard();
    void closeSendsNothingAndEmptiesTheSurvey();
    void statusAfterTheWizardFromThePage();
};

void BridgeWizardTest::operateCellFollowsTheModeSwitch_data() {
    // Switch values 0 and 2 open the wizard; values 1 and 3 only show the mode-switch message.
    QTest::addColumn<int>("modeSwitch");
    QTest::addColumn<bool>("wizard");
    QTest::newRow("off") << 0 << true;
    QTest::newRow("access point") << 1 << false;
    QTest::newRow("station") << 2 << true;
    QTest::newRow("other") << 3 << false;
}

// The switch value is set on the bridged station before the page reads its list. The handler
// records whether auto refresh was off while the modal was open, then closes the wizard or
// confirms the message. Afterwards, auto refresh must be back on and a 2000 ms timer pending.
void BridgeWizardTest::operateCellFollowsTheModeSwitch() {
    QFETCH(int, modeSwitch);
    QFETCH(bool, wizard);
    Fixture fixture;
    fixture.store.devices.front().mode_btn_status = static_cast<uint8_t>(modeSwitch);
    CBridgeDlg page(fixture.services, nullptr);
    page.show();
    page.RefreshCurrentPage();
    const int row = *page.Grid().Model().FindRow(
        kBridgeMac, QString::fromStdString(brelvo::core::RecordMac(fixture.Station())));

    QString message;
    bool wizardShown = false;
    // Starts true so the check below passes only if the handler really saw auto refresh switched
    // off.
    bool autoRefreshMeanwhile = true;
    ModalHandler handler([&](QWidget* modal) {
        autoRefreshMeanwhile = fixture.host.auto_refresh;
        if (auto* dialog = qobject_cast<CBridgeConfigDlg*>(modal)) {
            wizardShown = true;
            dialog->CloseButton().click();
            return;
        }
        message = PressOk(modal);
    });
    QTest::mouseClick(
        page.Grid().viewport(), Qt::LeftButton, Qt::NoModifier,
        page.Grid().visualRect(page.Grid().Model().index(row, kBridgeOperate)).center());
    QVERIFY(handler.Ran());
    QCOMPARE(wizardShown, wizard);
    QCOMPARE(page.Wizard() != nullptr, wizard);
    QCOMPARE(message,
             wizard ? QString() : QString::fromStdString(brelvo::core::ModeSwitchMessage()));
    QVERIFY(!autoRefreshMeanwhile);
    QVERIFY(fixture.host.auto_refresh);

    // Two seconds later the page reads its list again.
    QVERIFY(page.RefreshTimer().isActive());
    QCOMPARE(page.RefreshTimer().interval(), 2000);
    const std::size_t queries = fixture.store.queries.size();
    // One tick reads the store once more and leaves the timer stopped, so it does not repeat.
    page.OnRefreshTimer();
    QCOMPARE(fixture.store.queries.size(), queries + 1);
    QVERIFY(!page.RefreshTimer().isActive());
}

// Opening the wizard clears the old survey and sends a site survey with an empty payload to the
// station. The survey step starts with Back hidden, Next disabled, the scanning text shown, the
// scan button hidden, and a one-second tick.
void BridgeWizardTest::scanStartsAtOnceAndEndsAfterThirtyTicks() {
    Fixture fixture;
    fixture.Open();
    auto& survey = fixture.Survey();
    const auto sent = fixture.engine.SentOf(brelvo::core::kMsgSiteSurvey).front();
    QCOMPARE(sent.mac, brelvo::core::RecordMac(fixture.Station()));
    QCOMPARE(sent.ip, std::string("192.168.1.3"));
    QVERIFY(sent.payload.empty());
    QVERIFY(fixture.store.survey_deletes >= 1);

    QCOMPARE(fixture.wizard->Step(), BridgeStep::kSurvey);
    QVERIFY(survey.isVisible());
    QVERIFY(!fixture.wizard->BackButton().isVisible());
    QVERIFY(!fixture.wizard->NextButton().isEnabled());
    QVERIFY(survey.IsScanning());
    QVERIFY(survey.ScanningText().isVisible());
    QVERIFY(!survey.ScanButton().isVisible());
    QCOMPARE(survey.ScanTimer().interval(), 1000);

    // With the complete flag still down, ticks 1 to 29 leave the scan running and the list empty;
    // the list is only filled when the scan ends.
    for (int tick = 1; tick < 30; ++tick)
        survey.OnScanTick();
    QVERIFY(survey.IsScanning());
    QCOMPARE(fixture.List().rowCount(), 0);
    // The thirtieth tick ends the scan even though the flag was never raised. It stops the timer,
    // swaps the scanning text for the scan button, and fills all four rows.
    survey.OnScanTick();
    QVERIFY(!survey.IsScanning());
    QVERIFY(!survey.ScanTimer().isActive());
    QVERIFY(!survey.ScanningText().isVisible());
    QVERIFY(survey.ScanButton().isVisible());
    QCOMPARE(fixture.List().rowCount(), 4);
}

// The finished scan asks the store for signal order, descending. The rows therefore run north
// (-40), depot (-59), sim-link-0 (-60), quarry (-75). The signal column shows only a picture and
// no text.
void BridgeWizardTest::surveyListStrongestFirstWithItsPictures() {
    Fixture fixture;
    fixture.Open();
    fixture.FinishScan();
    QCOMPARE(fixture.store.survey_queries.back(),
             std::make_pair(int{brelvo::core::kSurveySortSignal}, false));
    auto& list = fixture.List();
    const QStringList ssids{list.CellText(0, kSsid), list.CellText(1, kSsid),
                            list.CellText(2, kSsid), list.CellText(3, kSsid)};
    QCOMPARE(ssids, (QStringList{"north", "depot", "sim-link-0", "quarry"}));
    // -40 and -59: picture 5; -60: picture 3; -75: picture 1.
    QCOMPARE(list.CellImage(0, kSignal), 5);
    QCOMPARE(list.CellImage(1, kSignal), 5);
    QCOMPARE(list.CellImage(2, kSignal), 3);
    QCOMPARE(list.CellImage(3, kSignal), 1);
    QCOMPARE(list.CellText(0, kSignal), QString());
    // Security text comes from each entry's code: 3, 0 and 5 give the first three texts shown.
    QCOMPARE(list.CellText(0, kSecurity), QString("WPA-PSK/TKIP"));
    QCOMPARE(list.CellText(1, kSecurity), QString("None"));
    QCOMPARE(list.CellText(2, kSecurity), QString("WPA2-PSK/TKIP"));
    QCOMPARE(list.CellText(3, kSecurity), QString("WPA-PSK/TKIP&AES"));  // code 12
    QCOMPARE(list.CellText(2, kChannel), QString("6"));
    QCOMPARE(list.CellText(2, kMac), QString("02:90:4c:77:00:00"));
    // The sort mark sits on the signal column pointing down, matching the query, and the select
    // column carries the tick boxes.
    QCOMPARE(list.SortMarkColumn(), int{kSignal});
    QVERIFY(!list.SortMarkAscending());
    QCOMPARE(list.CheckColumn(), int{kSelect});
    QStringList titles;
    for (int column = 0; column < list.columnCount(); ++column)
        titles << list.headerData(column, Qt::Horizontal).toString();
    QCOMPARE(titles,
             (QStringList{"Select", "SingleName", "Channel", "MAC", "Secure", "SingleStrength"}));
    QVERIFY(!fixture.wizard->NextButton().isEnabled());
}

// Ticks act like radio buttons. Ticking row 2 unticks row 0, clicking a non-select cell changes
// nothing, and clicking the ticked box again leaves no tick, which disables Next.
void BridgeWizardTest::oneTickedRowEnablesNext() {
    Fixture fixture;
    fixture.Open();
    fixture.FinishScan();
    auto& list = fixture.List();
    auto& next = fixture.wizard->NextButton();

    fixture.ClickCell(0, kSelect);
    QVERIFY(list.IsChecked(0));
    QVERIFY(next.isEnabled());
    fixture.ClickCell(2, kSelect);
    QVERIFY(!list.IsChecked(0));
    QVERIFY(list.IsChecked(2));
    QVERIFY(next.isEnabled());
    // Another cell of a row ticks nothing.
    fixture.ClickCell(1, kSsid);
    QVERIFY(!list.IsChecked(1));
    QVERIFY(list.IsChecked(2));
    fixture.ClickCell(2, kSelect);
    QVERIFY(!list.IsChecked(2));
    QVERIFY(!next.isEnabled());
}

// Clicking the column already sorted flips its direction: signal ascending puts quarry (-75)
// first. Every re-sort clears the tick and disables Next.
void BridgeWizardTest::reSortingUnticksAndDisablesNext() {
    Fixture fixture;
    fixture.Open();
    fixture.FinishScan();
    fixture.ClickCell(0, kSelect);
    QVERIFY(fixture.wizard->NextButton().isEnabled());

    fixture.ClickHeader(kSignal);
    QCOMPARE(fixture.store.survey_queries.back(),
             std::make_pair(int{brelvo::core::kSurveySortSignal}, true));
    QCOMPARE(fixture.List().CellText(0, kSsid), QString("quarry"));
    QVERIFY(fixture.List().CheckedRows().empty());
    QVERIFY(!fixture.wizard->NextButton().isEnabled());
    // The wizard cannot be pushed on without an access point.
    fixture.wizard->OnNext();
    QCOMPARE(fixture.wizard->Step(), BridgeStep::kSurvey);

    fixture.ClickHeader(kSignal);
    QCOMPARE(fixture.List().CellText(0, kSsid), QString("north"));
    // A newly chosen column starts ascending: by SSID, depot comes before north, quarry and
    // sim-link-0.
    fixture.ClickHeader(kSsid);
    QCOMPARE(fixture.store.survey_queries.back(),
             std::make_pair(int{brelvo::core::kSurveySortSsid}, true));
    QCOMPARE(fixture.List().CellText(0, kSsid), QString("depot"));
    // The select header sorts nothing.
    const std::size_t queries = fixture.store.survey_queries.size();
    fixture.ClickHeader(kSelect);
    QCOMPARE(fixture.store.survey_queries.size(), queries);
}

// A rescan empties the list and disables Next, even though a row was ticked. It clears the stored
// survey again and sends a second site survey. Since the fake store keeps its rows, finishing the
// scan shows all four again.
void BridgeWizardTest::scanButtonStartsOver() {
    Fixture fixture;
    fixture.Open();
    fixture.FinishScan();
    fixture.ClickCell(0, kSelect);
    fixture.engine.complete = false;  // sending the survey again lowers the flag
    const int deletes = fixture.store.survey_deletes;
    fixture.Survey().ScanButton().click();
    QCOMPARE(fixture.List().rowCount(), 0);
    QVERIFY(fixture.Survey().IsScanning());
    QVERIFY(!fixture.wizard->NextButton().isEnabled());
    QTRY_COMPARE(fixture.engine.SentOf(brelvo::core::kMsgSiteSurvey).size(), std::size_t{2});
    QVERIFY(fixture.store.survey_deletes > deletes);
    fixture.FinishScan();
    QCOMPARE(fixture.List().rowCount(), 4);
}

// type 14 is the model whose mode list offers WEP, while type 1 lacks it. mode is the data value
// the mode box should select, and cipher is the index of the checked cipher button. Code 1 selects
// WEP only when it is offered, and code 12 falls back to mode 0 here, even though the survey list
// names it.
void BridgeWizardTest::securityPreselectedFromTheSurveyCode_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("cipher");  // -1: the cipher row is hidden
    QTest::addColumn<bool>("wep");
    QTest::newRow("WPA-PSK/TKIP with WEP offered") << 14 << 3 << 2 << 1 << false;
    QTest::newRow("WPA-PSK/TKIP without WEP") << 1 << 3 << 2 << 1 << false;
    QTest::newRow("code 10") << 1 << 10 << 2 << 0 << false;
    QTest::newRow("WPA2-PSK/TKIP&AES") << 1 << 6 << 3 << 2 << false;
    QTest::newRow("mixed AES") << 1 << 7 << 4 << 0 << false;
    QTest::newRow("WEP offered") << 14 << 1 << 1 << -1 << true;
    QTest::newRow("WEP not offered") << 1 << 1 << 0 << -1 << false;
    QTest::newRow("none") << 1 << 0 << 0 << -1 << false;
    QTest::newRow("unknown code") << 1 << 12 << 0 << -1 << false;
}

void BridgeWizardTest::securityPreselectedFromTheSurveyCode() {
    QFETCH(int, type);
    QFETCH(int, code);
    QFETCH(int, mode);
    QFETCH(int, cipher);
    QFETCH(bool, wep);
    Fixture fixture(static_cast<uint16_t>(type));
    // "chosen" at -30 dBm on channel 11 is stronger than every fixture entry, and its channel
    // differs from their default of 6, so the copied channel can be told apart.
    fixture.store.surveyed.push_back(Surveyed(9, -30, static_cast<uint8_t>(code), "chosen", 11));
    fixture.ToSecurity("chosen");
    auto& security = fixture.Security();
    QCOMPARE(fixture.wizard->Step(), BridgeStep::kSecurity);
    QVERIFY(security.isVisible());
    QVERIFY(!fixture.Survey().isVisible());
    QVERIFY(fixture.wizard->BackButton().isVisible());
    QCOMPARE(fixture.wizard->NextButton().text(), QString("Next"));
    QCOMPARE(security.SsidEdit().text(), QString("chosen"));
    QCOMPARE(security.ChannelBox().currentData().toInt(), 11);
    QCOMPARE(security.ModeBox().currentData().toInt(), mode);
    // The cipher row and the key field appear together, and only for modes that have a cipher.
    QCOMPARE(security.CipherShown(), cipher >= 0);
    QCOMPARE(security.KeyShown(), cipher >= 0);
    if (cipher >= 0) {
        QVERIFY(security.CipherButton(cipher).isChecked());
        // TKIP with AES together is no WPA-PSK cipher.
        QCOMPARE(security.CipherButton(2).isEnabled(), mode != 2);
    }
    QCOMPARE(security.WepPage().isVisibleTo(&security), wep);
    // The key update interval is hidden for every code in the table.
    QVERIFY(!security.IntervalEdit().isVisibleTo(&security));
    const bool wepOffered = security.ModeBox().findData(1) >= 0;
    QCOMPARE(wepOffered, type == 14);

    // Choosing another mode shows its controls.
    security.ModeBox().setCurrentIndex(security.ModeBox().findData(0));
    QVERIFY(!security.CipherShown());
    QVERIFY(!security.WepPage().isVisibleTo(&security));
    security.ModeBox().setCurrentIndex(security.ModeBox().findData(3));
    QVERIFY(security.CipherShown());
    QVERIFY(security.KeyShown());
}

void BridgeWizardTest::bandwidthOnlyForItsModels() {
    // Each type gets its own fixture and wizard; the bandwidth control appears for type 10 but not
    // for type 1.
    for (const uint16_t type : {1, 10}) {
        Fixture fixture(type);
        fixture.ToSecurity();
        QCOMPARE(fixture.Security().BandwidthShown(), type == 10);
    }
}

// Each row sets the model type, mode value, SSID, WPA key and the four WEP keys, plus key 1's
// format and the default key index. The message is the box Next must show.
void BridgeWizardTest::securityChecks_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("wepKeys");
    QTest::addColumn<int>("wepFormat");      // of key 1
    QTest::addColumn<int>("wepDefaultKey");  // 0 to 3
    QTest::addColumn<QString>("message");    // empty: the page passes
    const QStringList noWep{"", "", "", ""};
    const QString keyMessage =
        "Please enter a key for 8~63 ASCII characters or 8~64 HEX characters!";
    QTest::newRow("empty ssid") << 1 << 3 << ""
                                << "secret-0" << noWep << 0 << 0 << "The ssid can not be empty!";
    // Type 4 applies the stricter SSID rule, which rejects the space in "two words" even though
    // type 1 would take it.
    QTest::newRow("strict ssid") << 4 << 3 << "two words"
                                 << "secret-0" << noWep << 0 << 0
                                 << "SSID maximum allowed 32 bytes, only support combination of "
                                    "Chinese, lowercase letters, 0-9 numbers";
    QTest::newRow("7-character key") << 1 << 3 << "link"
                                     << "1234567" << noWep << 0 << 0 << keyMessage;
    // Sixty-four characters pass only as hex, and the "g" is no hex digit, so the key fails both
    // the ASCII and the hex rule.
    QTest::newRow("64 characters with a g")
        << 1 << 3 << "link" << QString(63, 'a') + "g" << noWep << 0 << 0 << keyMessage;
    QTest::newRow("64 hex digits") << 1 << 3 << "link" << QString(64, 'a') << noWep << 0 << 0 << "";
    QTest::newRow("none needs no key") << 1 << 0 << "link"
                                       << "" << noWep << 0 << 0 << "";
    QTest::newRow("WEP ASCII of 6") << 14 << 1 << "link"
                                    << "" << QStringList{"abcdef", "", "", ""} << 0 << 0
                                    << "WEP key is invalid! Please enter 5 or 13 ASCII characters!";
    // Five ASCII characters are valid WEP length, and the space inside does not make the key
    // invalid.
    QTest::newRow("WEP ASCII of 5 with a space")
        << 14 << 1 << "link"
        << "" << QStringList{"ab de", "", "", ""} << 0 << 0 << "";
    QTest::newRow("WEP hex of 11") << 14 << 1 << "link"
                                   << "" << QStringList{"0123456789a", "", "", ""} << 1 << 0
                                   << "WEP key is invalid! Please enter 10 or 26 HEX characters!";
    // Default key index 1 names the second key, so its empty field is reported as "key2".
    QTest::newRow("WEP default key empty")
        << 14 << 1 << "link"
        << "" << QStringList{"abcde", "", "", ""} << 0 << 1 << "Please enter the WEP key2!";
}

void BridgeWizardTest::securityChecks() {
    QFETCH(int, type);
    QFETCH(int, mode);
    QFETCH(QString, ssid);
    QFETCH(QString, key);
    QFETCH(QStringList, wepKeys);
    QFETCH(int, wepFormat);
    QFETCH(int, wepDefaultKey);
    QFETCH(QString, message);
    Fixture fixture(static_cast<uint16_t>(type));
    fixture.ToSecurity();
    auto& security = fixture.Security();
    security.ModeBox().setCurrentIndex(security.ModeBox().findData(mode));
    security.SsidEdit().setText(ssid);
    security.KeyEdit().setText(key);
    // WEP fields exist only on the WEP page, so they are filled only when mode 1 is chosen.
    if (mode == 1) {
        auto& wep = security.WepPage();
        for (int k = 0; k < 4; ++k)
            wep.KeyEdit(k).setText(wepKeys[k]);
        wep.FormatBox(0).setCurrentIndex(wep.FormatBox(0).findData(wepFormat));
        wep.DefaultKeyBox().setCurrentIndex(wep.DefaultKeyBox().findData(wepDefaultKey));
    }
    QCOMPARE(fixture.NextMessage(), message);
    // Passing moves the wizard to addressing and hides the security page; failing keeps it shown
    // on the same step.
    QCOMPARE(fixture.wizard->Step(),
             message.isEmpty() ? BridgeStep::kAddressing : BridgeStep::kSecurity);
    QCOMPARE(fixture.Security().isVisible(), !message.isEmpty());
}

void BridgeWizardTest::addressingChecks_data() {
    QTest::addColumn<QStringList>("fields");  // address, mask, gateway, DNS 1, DNS 2
    QTest::addColumn<QString>("message");
    QTest::newRow("unchanged") << QStringList{"192.168.1.3", "255.255.255.0", "0.0.0.0", "0.0.0.0",
                                              "0.0.0.0"}
                               << "";
    QTest::newRow("bad address") << QStringList{"192.168.1.0", "255.255.255.0", "", "", ""}
                                 << "The ip address is invalid!";
    QTest::newRow("empty address")
        << QStringList{"", "255.255.255.0", "", "", ""} << "The ip address is invalid!";
    QTest::newRow("bad mask") << QStringList{"192.168.1.40", "255.0.255.0", "", "", ""}
                              << "The subnet mask is invalid!";
    QTest::newRow("bad gateway") << QStringList{"192.168.1.40", "255.255.255.0", "192.168.1.255",
                                                "", ""}
                                 << "The gateway address is invalid!";
    QTest::newRow("gateway is the address")
        << QStringList{"192.168.1.40", "255.255.255.0", "192.168.1.40", "", ""}
        << "The ip address and gateway address cannot be the same!";
    QTest::newRow("gateway elsewhere")
        << QStringList{"192.168.1.40", "255.255.255.0", "10.0.0.1", "", ""}
        << "Ip address and gateway address is not in the same subnet!";
    QTest::newRow("bad primary DNS")
        << QStringList{"192.168.1.40", "255.255.255.0", "192.168.1.1", "224.0.0.1", ""}
        << "The primary DNS Server is invalid!";
    QTest::newRow("same DNS twice")
        << QStringList{"192.168.1.40", "255.255.255.0", "192.168.1.1", "8.8.8.8", "8.8.8.8"}
        << "The primary DNS server cannot be the same as the secondary DNS server!";
    // The other stored station has 192.168.1.4.
    QTest::newRow("address in use") << QStringList{"192.168.1.4", "255.255.255.0", "", "", ""}
                                    << "The ip address is already in use, please respecify!";
}

// The page opens prefilled with the station's address and mask. Each row overwrites all five
// fields before Next, which reaches the finish step only when no message is shown.
void BridgeWizardTest::addressingChecks() {
    QFETCH(QStringList, fields);
    QFETCH(QString, message);
    Fixture fixture;
    // Another device shows the station's own address too: keeping it is still allowed.
    brelvo::core::ap_info_stu twin = MakeDevice(9);
    std::copy(std::begin(fixture.Station().ip), std::end(fixture.Station().ip), twin.ip);
    fixture.store.devices.push_back(twin);
    fixture.ToAddressing();
    auto& page = fixture.Addressing();
    QVERIFY(page.isVisible());
    QCOMPARE(page.AddressEdit().Text(), QString("192.168.1.3"));
    QCOMPARE(page.MaskEdit().Text(), QString("255.255.255.0"));
    page.AddressEdit().SetText(fields[0]);
    page.MaskEdit().SetText(fields[1]);
    page.GatewayEdit().SetText(fields[2]);
    page.PrimaryDnsEdit().SetText(fields[3]);
    page.SecondaryDnsEdit().SetText(fields[4]);
    QCOMPARE(fixture.NextMessage(), message);
    QCOMPARE(fixture.wizard->Step(),
             message.isEmpty() ? BridgeStep::kFinish : BridgeStep::kAddressing);
}

// The finish step turns Next into an enabled Save button. Each Back goes one step down and puts
// back the "Next" label. Pages keep their entries, the survey tick survives, and no bridge request
// goes out at any point.
void BridgeWizardTest::backGoesOneStepDownAndRelabelsSave() {
    Fixture fixture;
    fixture.ToAddressing();
    fixture.wizard->OnNext();
    QCOMPARE(fixture.wizard->Step(), BridgeStep::kFinish);
    QVERIFY(fixture.wizard->FinishPage().isVisible());
    QCOMPARE(fixture.wizard->NextButton().text(), QString("Save"));
    QVERIFY(fixture.wizard->NextButton().isEnabled());

    fixture.wizard->OnBack();
    QCOMPARE(fixture.wizard->Step(), BridgeStep::kAddressing);
    QCOMPARE(fixture.wizard->NextButton().text(), QString("Next"));
    QVERIFY(fixture.Addressing().isVisible());
    QVERIFY(!fixture.wizard->FinishPage().isVisible());
    // What the page holds is kept on the way back; Next checks it again.
    QCOMPARE(fixture.Addressing().AddressEdit().Text(), QString("192.168.1.3"));
    // A kept page is checked again on Next, so an invalid edit made after going back still stops
    // the wizard.
    fixture.Addressing().AddressEdit().SetText(QStringLiteral("192.168.1.255"));
    QCOMPARE(fixture.NextMessage(), QString("The ip address is invalid!"));
    QCOMPARE(fixture.wizard->Step(), BridgeStep::kAddressing);

    fixture.wizard->OnBack();
    QCOMPARE(fixture.wizard->Step(), BridgeStep::kSecurity);
    QCOMPARE(fixture.Security().KeyEdit().text(), QString("secret-0"));
    fixture.wizard->OnBack();
    QCOMPARE(fixture.wizard->Step(), BridgeStep::kSurvey);
    QVERIFY(fixture.Survey().isVisible());
    QVERIFY(!fixture.wizard->BackButton().isVisible());
    // The ticked access point is still ticked.
    QVERIFY(fixture.wizard->NextButton().isEnabled());
    QCOMPARE(fixture.engine.SentOf(brelvo::core::kMsgBridge).size(), std::size_t{0});
}

void BridgeWizardTest::saveSendsTheBridgeRequestAndClosesTheWizard() {
    Fixture fixture;
    fixture.ToAddressing();
    fixture.Addressing().AddressEdit().SetText(QStringLiteral("192.168.1.40"));
    fixture.Addressing().GatewayEdit().SetText(QStringLiteral("192.168.1.1"));
    fixture.wizard->OnNext();
    const int deletes = fixture.store.survey_deletes;
    fixture.wizard->OnNext();  // Save
    fixture.wizard->WaitForSend();
    QCOMPARE(fixture.wizard->result(), int{QDialog::Accepted});
    QVERIFY(!fixture.wizard->isVisible());
    QCOMPARE(fixture.store.survey_deletes, deletes + 1);

    const auto bridges = fixture.engine.SentOf(brelvo::core::kMsgBridge);
    QCOMPARE(bridges.size(), std::size_t{1});
    QCOMPARE(bridges[0].ip, std::string("192.168.1.3"));
    QCOMPARE(bridges[0].mac, brelvo::core::RecordMac(fixture.Station()));
    QVERIFY(bridges[0].retransmit);
    // The 328 bytes: the link to "sim-link-0" (WPA2-PSK with TKIP, survey code 5) on channel 6,
    // then the station's new addressing, then two bytes left 0.
    std::vector<uint8_t> expected(328, 0);
    // Writes the bytes at an offset into the zero-filled buffer, so any field not written stays 0.
    auto put = [&expected](std::size_t offset, const std::vector<uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(),
                  expected.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(0, Hex("02 02904C770000 06"));  // station, the access point's MAC, channel 6
    // The SSID field runs from 8 to 40, 32 bytes; 0x0A at offset 40 is 10, the length of
    // "sim-link-0".
    put(8, Ascii("sim-link-0"));
    put(40, Hex("0A 00 03 01"));  // SSID length, reserved, WPA2-PSK, TKIP
    // The key field runs from 44 to 108, 64 bytes. The 08 at offset 108 is the length of
    // "secret-0", and bytes 113 to 303 stay zero.
    put(44, Ascii("secret-0"));
    put(108, Hex("08 00000000"));  // key length, key update interval 0
    put(304, Hex("01 C0A80128 FFFFFF00 C0A80101 00000000 00000000 00"));
    QCOMPARE(bridges[0].payload, expected);

    // The device's answer makes the bridge page read its list again.
    QTRY_COMPARE(fixture.answered, 1);
}

// Closing from the addressing step rejects the dialog, clears the stored survey once more, sends
// no bridge request and leaves the scan tick stopped.
void BridgeWizardTest::closeSendsNothingAndEmptiesTheSurvey() {
    Fixture fixture;
    fixture.ToAddressing();
    QCOMPARE(fixture.wizard->Step(), BridgeStep::kAddressing);
    const int deletes = fixture.store.survey_deletes;
    fixture.wizard->CloseButton().click();
    QCOMPARE(fixture.wizard->result(), int{QDialog::Rejected});
    QCOMPARE(fixture.store.survey_deletes, deletes + 1);
    QCOMPARE(fixture.engine.SentOf(brelvo::core::kMsgBridge).size(), std::size_t{0});
    QVERIFY(!fixture.Survey().ScanTimer().isActive());
}

// The station first shows as online. Raising the complete flag before the wizard opens lets the
// first scan tick end the scan. The handler then drives the whole wizard inside the modal loop.
void BridgeWizardTest::statusAfterTheWizardFromThePage() {
    Fixture fixture;
    CBridgeDlg page(fixture.services, nullptr);
    page.show();
    page.RefreshCurrentPage();
    auto& model = page.Grid().Model();
    const int row = *model.FindRow(
        kBridgeMac, QString::fromStdString(brelvo::core::RecordMac(fixture.Station())));
    QCOMPARE(model.CellText(row, kBridgeStatus),
             QString::fromStdString(brelvo::core::StatusText(brelvo::core::kStatusOnline)));

    fixture.engine.complete = true;
    ModalHandler handler([&](QWidget* modal) {
        auto* wizard = qobject_cast<CBridgeConfigDlg*>(modal);
        // A failed QVERIFY here returns only from the handler, so handler.Ran() and the later
        // checks still decide the result.
        QVERIFY(wizard != nullptr);
        QTRY_COMPARE(fixture.engine.SentOf(brelvo::core::kMsgSiteSurvey).size(), std::size_t{1});
        wizard->SurveyPage().OnScanTick();
        auto& grid = wizard->SurveyPage().Grid();
        const int ap = *grid.Model().FindRow(kSsid, QStringLiteral("sim-link-0"));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                          grid.visualRect(grid.Model().index(ap, kSelect)).center());
        wizard->OnNext();
        wizard->SecurityPage().KeyEdit().setText(QStringLiteral("secret-0"));
        wizard->OnNext();
        // The third Next passes the addressing step with the station's unchanged address and
        // reaches the finish step.
        wizard->OnNext();
        // The device answers that the bridge succeeded.
        fixture.store.devices.front().ap_status = brelvo::core::kStatusBridgeSucceeded;
        wizard->NextButton().click();
    });
    QTest::mouseClick(page.Grid().viewport(), Qt::LeftButton, Qt::NoModifier,
                      page.Grid().visualRect(model.index(row, kBridgeOperate)).center());
    QVERIFY(handler.Ran());
    QVERIFY(page.Wizard() != nullptr);
    page.Wizard()->WaitForSend();
    QCOMPARE(fixture.engine.SentOf(brelvo::core::kMsgBridge).size(), std::size_t{1});
    // One refresh tick after the send is enough for the page to read and show the new status.
    page.OnRefreshTimer();
    QCOMPARE(
        model.CellText(row, kBridgeStatus),
        QString::fromStdString(brelvo::core::StatusText(brelvo::core::kStatusBridgeSucceeded)));
}

QTEST_MAIN(BridgeWizardTest)
#include "bridge_wizard_test.moc"
