// The management page's configuration dialog: opened from the Operate cell, the controls each
// tab disables for a device, the tabs' reactions to the operator, and what Save sends, shows
// and leaves open.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/protocol/packet.h"
#include "core/rules/wireless/channel_tables.h"
#include "gui/config/config_dialog.h"
#include "gui/config/ip_tab.h"
#include "gui/config/management_page.h"
#include "gui/config/reboot_schedule_tab.h"
#include "gui/config/vlan_tab.h"
#include "gui/config/wep_page.h"
#include "gui/config/wireless_tab.h"
#include "gui/config/wpa_page.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/device_grid.h"
#include "gui/controls/ip_address_edit.h"
#include "gui/pagebase/wait_popup.h"
#include "modal_handler.h"
#include "page_fakes.h"
#include "test_bytes.h"

using brelvo::core::ap_info_stu;
using brelvo::gui::CManagementConfigDlg;
using brelvo::gui::CManagementDlg;
using brelvo::gui::CWaitDlg;
using brelvo::test::Hex;
using brelvo::test::ModalHandler;
using brelvo::test::PageFixture;
using brelvo::test::PressOk;
namespace core = brelvo::core;

namespace {

// Column index of the Operate cell in the management grid; OpenAndAct clicks row 0 at this column
// to open the dialog.
constexpr int kOperateColumn = 10;

// A device in the United States whose settings every list of its tabs offers, so that a
// dialog saved untouched finds nothing changed.
ap_info_stu Device(uint16_t model, bool fiveGhz, uint8_t workMode = core::kModeAccessPoint) {
    // MakeDevice gives the base record for index 1. The fields below overwrite it so that each
    // tab's lists hold the stored value: channel 6 at 20 MHz on 2.4 GHz, or channel 36 at 40 MHz
    // on 5 GHz.
    ap_info_stu r = brelvo::test::MakeDevice(1, model);
    r.work_mode = workMode;
    r.ip_mode = 1;
    const uint8_t gateway[4] = {192, 168, 1, 254};
    std::memcpy(r.ip_gateway, gateway, 4);
    r.rf_count = 1;
    r.rf_en = 1;
    r.rf_type = fiveGhz ? 1 : 0;
    r.country_code = 1;
    // The int{} wraps give both arms of the conditional one type before the result is narrowed to
    // the uint8_t field.
    r.network_mode = static_cast<uint8_t>(fiveGhz ? int{core::kMode11an} : int{core::kMode11g});
    r.bandwidth = fiveGhz ? core::kBandwidth40 : core::kBandwidth20;
    // On 5 GHz the extension field is 0; on 2.4 GHz at 20 MHz it is kExtensionNone.
    r.expand_channel = fiveGhz ? 0 : core::kExtensionNone;
    r.channel = fiveGhz ? 36 : 6;
    r.tx_power = 20;
    r.tx_power_min = 1;
    r.tx_power_max = 27;
    r.ssid_count = 1;
    // The SSID's band is copied from rf_type so that the radio and the SSID agree.
    r.ssid_rf_type = r.rf_type;
    r.secure_mode = core::kSecureWpa2Psk;
    r.wpapsk_auth_type = 1;
    core::WriteTextField(r.wpapsk_key_value, r.wpapsk_key_len, "secret-key");
    r.wpapsk_key_time = 3600;
    r.vlan_id = 1;
    r.vlan_id_wlan = 1;
    r.vlan_pvid = 1;
    return r;
}

// Collects each item's data as an int, in list order, so that tests compare the values behind the
// items (channel numbers, mode codes) rather than their texts.
std::vector<int> ItemData(const QComboBox& list) {
    std::vector<int> data;
    for (int i = 0; i < list.count(); ++i)
        data.push_back(list.itemData(i).toInt());
    return data;
}

// Texts in list order, used where a test checks what is shown, such as extension channels and
// bandwidth names.
QStringList ItemTexts(const QComboBox& list) {
    QStringList texts;
    for (int i = 0; i < list.count(); ++i)
        texts << list.itemText(i);
    return texts;
}

// The operator picks the item carrying `data`.
void Choose(QComboBox& list, int data) {
    // findData returns -1 when no item carries the value. QVERIFY2 then fails the test, with the
    // value as its message, and returns from Choose before any index is set.
    const int index = list.findData(data);
    QVERIFY2(index >= 0, qPrintable(QString::number(data)));
    list.setCurrentIndex(index);
    // setCurrentIndex does not emit activated, Qt's signal for a user's pick. Emitting it here
    // runs the tab's reactions as if the operator had chosen the item.
    emit list.activated(index);
}

void Type(QLineEdit& edit, const QString& text) {
    // setText emits textChanged but not textEdited. It stands in for typing where the value is
    // read later, as at Save in these tests.
    edit.setText(text);
}

// Reduces the fake engine's sent requests to their message codes, in send order, so a test can
// check which requests went out and in what sequence.
std::vector<uint16_t> Messages(const std::vector<brelvo::test::SentRequest>& sent) {
    std::vector<uint16_t> messages;
    for (const auto& request : sent)
        messages.push_back(request.message);
    return messages;
}

// The page with one stored device in its list.
struct ManagementFixture : PageFixture {
    // Built after the PageFixture base, so services, store and host already exist. The device is
    // added only in the constructor body, which is why the constructor refreshes the page
    // explicitly.
    CManagementDlg page{services, nullptr};

    explicit ManagementFixture(const ap_info_stu& device) {
        store.devices.push_back(device);
        // Draws the list from the store so that row 0 exists for the Operate click.
        page.RefreshCurrentPage();
    }

    // Clicks the row's Operate cell and runs `act` in the dialog it opens; returns once the
    // dialog has closed (closing it when `act` left it open).
    bool OpenAndAct(const std::function<void(CManagementConfigDlg&)>& act) {
        // Set only when the modal that opens is the configuration dialog. Any other modal makes
        // OpenAndAct return false and fails the QVERIFY around it.
        bool acted = false;
        // The callback receives the modal widget. One that is not the configuration dialog is
        // closed unread, so the page's click handling can still return.
        ModalHandler handler([&](QWidget* modal) {
            auto* dialog = qobject_cast<CManagementConfigDlg*>(modal);
            if (dialog == nullptr) {
                modal->close();
                return;
            }
            acted = true;
            act(*dialog);
            // A dialog left open by act is rejected here; otherwise the page's click handling
            // would not return.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Emitting CellClicked directly runs the page's handler as a click on row 0's Operate
        // cell.
        emit page.Grid().CellClicked(0, kOperateColumn);
        page.WaitForSave();
        return acted;
    }
};

// A dialog built on its own, for what it shows.
struct DialogFixture : PageFixture {
    CManagementConfigDlg dialog;

    explicit DialogFixture(const ap_info_stu& device)
        : dialog(services, core::MakeTarget("192.168.1.2", core::RecordMac(device), device.ap_type),
                 device, nullptr, nullptr) {}
};

}  // namespace

class ConfigDialogTest : public QObject {
    Q_OBJECT

private slots:
    void operateCellOpensTheDialogOnTheStoredRecordWithTheRefreshPaused();
    void aDeviceGoneFromTheStoreOpensOnItsRowNotOnZeros();
    void vlanTabButtonFollowsTheModel();
    void wispModeLocksCountryAndChannels();
    void stationModeLocksTheRadioButNotDfs();
    void securityListOfAModelWithoutWepAndEnterprise();
    void tabsShowOneAtATimeAndKeepWhatWasTyped();

    void countryRebuildsTheChannels();
    void channelRebuildsTheExtensionChannels();
    void networkModeRebuildsBandwidthsAndChannels();
    void bandwidthRebuildsTheChannels();
    void dfsBoxAddsAndRemovesTheDfsChannels();
    void securityModeShowsItsFields();
    void vlanBoxAndRowsByModel();
    void scheduleAndEveryDayBoxes();

    void saveWithNothingChangedSendsNothingAndShowsNoWait();
    void nameAloneSendsTheNameRequestAlone();
    void addressingWithVlanSendsVlanThenAddressingAndWaitsAMinute();
    void addressingAloneWaitsFifteenSecondsWithSearches();
    void emptySsidStopsSaveOnTheWirelessTabWithTheFocusOnTheSsid();
    void cancelSendsNothingAndTheListStillRefreshes();
};

void ConfigDialogTest::operateCellOpensTheDialogOnTheStoredRecordWithTheRefreshPaused() {
    ap_info_stu stored = Device(1, true);
    core::WriteTextField(stored.ssid, stored.ssid_len, "stored-ssid");
    ManagementFixture f(stored);
    // Cleared so the check below sees only the lookup made when the dialog opens, not earlier
    // ones.
    f.store.device_lookups.clear();
    // Query count before opening. The list must not be read again until the delayed refresh slot
    // runs.
    const int queriesBefore = int(f.store.queries.size());
    QString shownSsid;
    bool refreshPaused = false;
    QVERIFY(f.OpenAndAct([&](CManagementConfigDlg& dialog) {
        shownSsid = dialog.WirelessTab().SsidEdit().text();
        // Read while the dialog is open: the host's auto_refresh is false during that time.
        refreshPaused = !f.host.auto_refresh;
        QCOMPARE(dialog.Title().text(), QStringLiteral("Device management"));
        QCOMPARE(dialog.CurrentTab(), CManagementConfigDlg::kWirelessTab);
        QCOMPARE(dialog.TabButton(CManagementConfigDlg::kIpTab).text(), QStringLiteral("IPSET"));
        QCOMPARE(dialog.size(), QSize(CManagementConfigDlg::kWidth, CManagementConfigDlg::kHeight));
    }));
    QCOMPARE(shownSsid, QStringLiteral("stored-ssid"));
    QVERIFY(refreshPaused);
    // Exactly one lookup, by the record's MAC: the dialog is filled from the stored record.
    QCOMPARE(f.store.device_lookups, std::vector<std::string>{core::RecordMac(stored)});

    // Afterwards the host refreshes again, and the list is read two seconds after the dialog
    // closed (the timer is run through its slot here).
    QVERIFY(f.host.auto_refresh);
    QVERIFY(f.page.RefreshAfterDialogTimer().isActive());
    QVERIFY(f.page.RefreshAfterDialogTimer().isSingleShot());
    QCOMPARE(f.page.RefreshAfterDialogTimer().interval(), 2000);
    // The timer has not fired yet, so no query has run; calling its slot below adds exactly one.
    QCOMPARE(int(f.store.queries.size()), queriesBefore);
    f.page.OnRefreshAfterDialog();
    QCOMPARE(int(f.store.queries.size()), queriesBefore + 1);
}

void ConfigDialogTest::aDeviceGoneFromTheStoreOpensOnItsRowNotOnZeros() {
    ap_info_stu listed = Device(1, true);
    core::WriteTextField(listed.ssid, listed.ssid_len, "listed-ssid");
    ManagementFixture f(listed);
    f.store.devices.clear();  // deleted after the list was drawn
    QString shownSsid;
    QVERIFY(f.OpenAndAct([&](CManagementConfigDlg& dialog) {
        shownSsid = dialog.WirelessTab().SsidEdit().text();
        // A name change gives Save something to send, which shows what goes out for a record
        // missing from the store.
        Type(dialog.IpTab().NameEdit(), "Silo");
        dialog.SaveButton().click();
    }));
    // The store no longer has the device, yet the SSID the list drew still shows.
    QCOMPARE(shownSsid, QStringLiteral("listed-ssid"));
    // Only what was typed goes out; the other settings are not sent as zeros.
    QCOMPARE(Messages(f.engine.Sent()), std::vector<uint16_t>{core::kMsgSetName});
}

void ConfigDialogTest::vlanTabButtonFollowsTheModel() {
    // Models 12, 13 and 271 get a disabled VLAN button. Model 12 is built as 2.4 GHz and the
    // others as 5 GHz.
    for (const uint16_t model : {12, 13, 271}) {
        DialogFixture f(Device(model, model != 12));
        QVERIFY2(!f.dialog.TabButton(CManagementConfigDlg::kVlanTab).isEnabled(),
                 qPrintable(QString::number(model)));
    }
    // Models 1, 14 and 10 get an enabled button, and clicking it makes VLAN the current tab.
    for (const uint16_t model : {1, 14, 10}) {
        DialogFixture f(Device(model, true));
        QVERIFY(f.dialog.TabButton(CManagementConfigDlg::kVlanTab).isEnabled());
        f.dialog.TabButton(CManagementConfigDlg::kVlanTab).click();
        QCOMPARE(f.dialog.CurrentTab(), CManagementConfigDlg::kVlanTab);
    }
}

void ConfigDialogTest::wispModeLocksCountryAndChannels() {
    // WISP mode on a 2.4 GHz model 1.
    DialogFixture f(Device(1, false, core::kModeWisp));
    const auto& tab = f.dialog.WirelessTab();
    QVERIFY(!tab.CountryList().isEnabled());
    QVERIFY(!tab.ChannelList().isEnabled());
    QVERIFY(!tab.ExtensionChannelList().isEnabled());
    // They still show the device's choices.
    QCOMPARE(tab.CountryList().currentData().toInt(), core::kCountryRowUnitedStates);
    QCOMPARE(tab.ChannelList().currentData().toInt(), 6);
    QVERIFY(tab.SsidEdit().isEnabled());
    QVERIFY(tab.NetworkModeList().isEnabled());
    QVERIFY(tab.SecurityModeList().isEnabled());
    // Changing the bandwidth rebuilds no channel list in this mode.
    const auto before = ItemData(tab.ChannelList());
    // Picking 11bgn here must leave the channel data exactly as it was.
    Choose(tab.NetworkModeList(), core::kMode11bgn);
    QCOMPARE(ItemData(tab.ChannelList()), before);
}

void ConfigDialogTest::stationModeLocksTheRadioButNotDfs() {
    // Model 14 in station mode on 5 GHz.
    DialogFixture f(Device(14, true, core::kModeStation));
    const auto& tab = f.dialog.WirelessTab();
    // Each of these radio and security inputs is disabled in station mode.
    for (QWidget* input : std::initializer_list<QWidget*>{
             &tab.SsidEdit(), &tab.NetworkModeList(), &tab.BandwidthList(), &tab.PowerEdit(),
             &tab.CountryList(), &tab.ChannelList(), &tab.SecurityModeList(), &tab.PskKeyEdit()})
        QVERIFY(!input->isEnabled());
    // The DFS box stays usable in station mode.
    QVERIFY(tab.DfsBox().isEnabled());
    // A station of model 14 still edits its VLAN; one of model 1 does not.
    QVERIFY(f.dialog.VlanTab().EnableBox().isEnabled());
    DialogFixture model1(Device(1, true, core::kModeStation));
    QVERIFY(!model1.dialog.VlanTab().EnableBox().isEnabled());
    // Model 1 hides the DFS box. isVisibleTo is false even though the dialog itself is never
    // shown, because it checks the widget's own state up to the dialog.
    QVERIFY(!model1.dialog.WirelessTab().DfsBox().isVisibleTo(&model1.dialog));
}

void ConfigDialogTest::securityListOfAModelWithoutWepAndEnterprise() {
    ap_info_stu device = Device(12, false);
    // Stored as WPA-PSK so that the current text can be checked against the stored mode.
    device.secure_mode = core::kSecureWpaPsk;
    DialogFixture f(device);
    const QComboBox& modes = f.dialog.WirelessTab().SecurityModeList();
    // The list carries mode codes, not positions: model 12 skips 1, 5 and 6, while model 1 below
    // offers 0 through 6.
    QCOMPARE(ItemData(modes), (std::vector<int>{0, 2, 3, 4}));
    QCOMPARE(modes.currentText(), QStringLiteral("WPA-PSK"));
    DialogFixture full(Device(1, false));
    QCOMPARE(ItemData(full.dialog.WirelessTab().SecurityModeList()),
             (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

void ConfigDialogTest::tabsShowOneAtATimeAndKeepWhatWasTyped() {
    DialogFixture f(Device(1, true));
    // Text typed before the tab switch must survive it.
    Type(f.dialog.WirelessTab().SsidEdit(), "typed");
    f.dialog.TabButton(CManagementConfigDlg::kRebootTab).click();
    // Only the chosen tab is visible relative to the dialog; the other two are hidden.
    QVERIFY(f.dialog.RebootTab().isVisibleTo(&f.dialog));
    QVERIFY(!f.dialog.WirelessTab().isVisibleTo(&f.dialog));
    QVERIFY(!f.dialog.IpTab().isVisibleTo(&f.dialog));
    f.dialog.TabButton(CManagementConfigDlg::kWirelessTab).click();
    QCOMPARE(f.dialog.WirelessTab().SsidEdit().text(), QStringLiteral("typed"));
    QVERIFY(!f.dialog.RebootTab().isVisibleTo(&f.dialog));
}

void ConfigDialogTest::countryRebuildsTheChannels() {
    DialogFixture f(Device(1, true));
    auto& tab = f.dialog.WirelessTab();
    // A US 5 GHz device at 40 MHz offers Auto (0), then 36–48 and 149–161.
    QCOMPARE(ItemData(tab.ChannelList()),
             (std::vector<int>{0, 36, 40, 44, 48, 149, 153, 157, 161}));
    Choose(tab.CountryList(), 35);  // Italy
    // The new country offers only 36–48, and 36 is current afterwards.
    QCOMPARE(ItemData(tab.ChannelList()), (std::vector<int>{0, 36, 40, 44, 48}));
    QCOMPARE(tab.ChannelList().currentData().toInt(), 36);
    // Item 0, with data 0, is shown as Auto.
    QCOMPARE(tab.ChannelList().itemText(0), QStringLiteral("Auto"));
}

void ConfigDialogTest::channelRebuildsTheExtensionChannels() {
    ap_info_stu device = Device(1, false);
    device.network_mode = core::kMode11bgn;
    device.bandwidth = core::kBandwidth40;
    // Channel 11 at 40 MHz in 11bgn.
    device.channel = 11;
    device.country_code = 0;  // China: "Auto" and 1 to 13
    DialogFixture f(device);
    auto& tab = f.dialog.WirelessTab();
    QVERIFY(tab.ExtensionChannelList().isEnabled());
    // For channel 11 the only extension is 11 − 4 = 7.
    QCOMPARE(ItemTexts(tab.ExtensionChannelList()), QStringList{"7"});
    // Channel 3 can extend only upwards, 3 + 4 = 7, which carries kExtensionAbove.
    Choose(tab.ChannelList(), 3);
    QCOMPARE(ItemTexts(tab.ExtensionChannelList()), QStringList{"7"});
    QCOMPARE(tab.ExtensionChannelList().currentData().toInt(), core::kExtensionAbove);
    // Channel 6 can extend either way, 6 − 4 = 2 or 6 + 4 = 10, and the rebuilt list selects its
    // first item.
    Choose(tab.ChannelList(), 6);
    QCOMPARE(ItemTexts(tab.ExtensionChannelList()), (QStringList{"2", "10"}));
    QCOMPARE(tab.ExtensionChannelList().currentIndex(), 0);
    // Auto (0) allows no extension, so the list is emptied and disabled.
    Choose(tab.ChannelList(), 0);
    QVERIFY(!tab.ExtensionChannelList().isEnabled());
    QCOMPARE(tab.ExtensionChannelList().count(), 0);
}

void ConfigDialogTest::networkModeRebuildsBandwidthsAndChannels() {
    ap_info_stu device = Device(10, true);
    // Model 10 on 5 GHz in 11ac at 80 MHz.
    device.network_mode = core::kMode11ac;
    device.bandwidth = core::kBandwidth80;
    DialogFixture f(device);
    auto& tab = f.dialog.WirelessTab();
    QCOMPARE(tab.BandwidthList().currentText(), QStringLiteral("80MHz"));
    // 11an offers no 80 MHz; the rebuilt bandwidth list runs Auto to 40 MHz with Auto selected.
    Choose(tab.NetworkModeList(), core::kMode11an);
    QCOMPARE(ItemTexts(tab.BandwidthList()),
             (QStringList{"Auto", "10MHz", "20MHz", "30MHz", "40MHz"}));
    QCOMPARE(tab.BandwidthList().currentText(), QStringLiteral("Auto"));
    // The channels are those of Auto (the 20 MHz list), 165 among them.
    QVERIFY(ItemData(tab.ChannelList()).back() == 165);
}

void ConfigDialogTest::bandwidthRebuildsTheChannels() {
    DialogFixture f(Device(1, true));
    auto& tab = f.dialog.WirelessTab();
    QCOMPARE(ItemData(tab.ChannelList()).back(), 161);  // 40 MHz
    // The 20 MHz list ends at 165, a channel the 40 MHz list leaves out.
    Choose(tab.BandwidthList(), core::kBandwidth20);
    QCOMPARE(ItemData(tab.ChannelList()).back(), 165);
}

void ConfigDialogTest::dfsBoxAddsAndRemovesTheDfsChannels() {
    ap_info_stu device = Device(14, true);
    device.country_code = 0;  // China
    device.bandwidth = core::kBandwidth20;
    DialogFixture f(device);
    auto& tab = f.dialog.WirelessTab();
    // Model 14 shows the DFS box, whereas model 1 hides it, as the station test checks.
    QVERIFY(tab.DfsBox().isVisibleTo(&f.dialog));
    QCOMPARE(ItemData(tab.ChannelList()),
             (std::vector<int>{0, 36, 40, 44, 48, 149, 153, 157, 161, 165}));
    // Ticking adds 100–116 and 132–140 between 48 and 149, keeping the list in ascending order.
    tab.DfsBox().click();
    QCOMPARE(ItemData(tab.ChannelList()),
             (std::vector<int>{0, 36, 40, 44, 48, 100, 104, 108, 112, 116, 132, 136, 140, 149, 153,
                               157, 161, 165}));
    // Unticking restores exactly the list from before.
    tab.DfsBox().click();
    QCOMPARE(ItemData(tab.ChannelList()),
             (std::vector<int>{0, 36, 40, 44, 48, 149, 153, 157, 161, 165}));
}

void ConfigDialogTest::securityModeShowsItsFields() {
    ap_info_stu device = Device(1, false);
    // The cipher is set to TKIP+AES on the default WPA2-PSK.
    device.wpapsk_auth_type = core::kCipherTkipAes;
    DialogFixture f(device);
    auto& tab = f.dialog.WirelessTab();
    const auto shown = [&](QWidget& w) { return w.isVisibleTo(&f.dialog); };
    QVERIFY(tab.TkipAesButton().isChecked());
    QVERIFY(shown(tab.PskKeyEdit()));
    QVERIFY(!shown(tab.WepPage()));
    QVERIFY(!shown(tab.WpaPage()));

    // WPA-PSK switches the cipher to AES and disables the TKIP+AES choice.
    Choose(tab.SecurityModeList(), core::kSecureWpaPsk);
    QVERIFY(tab.AesButton().isChecked());
    QVERIFY(!tab.TkipAesButton().isEnabled());
    // Back on WPA2-PSK, TKIP+AES is usable again.
    Choose(tab.SecurityModeList(), core::kSecureWpa2Psk);
    QVERIFY(tab.TkipAesButton().isEnabled());

    // Each mode shows only its own fields: WEP its page, WPA2 its page, and None neither the page
    // nor the key.
    Choose(tab.SecurityModeList(), core::kSecureWep);
    QVERIFY(shown(tab.WepPage()));
    QVERIFY(!shown(tab.PskKeyEdit()));
    Choose(tab.SecurityModeList(), core::kSecureWpa2);
    QVERIFY(shown(tab.WpaPage()));
    QVERIFY(!shown(tab.WepPage()));
    Choose(tab.SecurityModeList(), core::kSecureNone);
    QVERIFY(!shown(tab.WpaPage()));
    QVERIFY(!shown(tab.PskKeyEdit()));
}

void ConfigDialogTest::vlanBoxAndRowsByModel() {
    // Model 11 on 5 GHz: the VLAN box is usable, and its edits stay off until it is ticked.
    DialogFixture f(Device(11, true));
    auto& tab = f.dialog.VlanTab();
    QVERIFY(tab.EnableBox().isEnabled());
    QVERIFY(!tab.ManageEdit().isEnabled());
    tab.EnableBox().click();
    for (QWidget* edit : {&tab.ManageEdit(), &tab.WlanEdit(), &tab.PvidEdit(), &tab.Lan2Edit()})
        QVERIFY(edit->isEnabled());
    // Model 11 has the PVID row and a second LAN row labelled LAN, but no third LAN row.
    QVERIFY(tab.PvidEdit().isVisibleTo(&tab));
    QVERIFY(tab.Lan2Edit().isVisibleTo(&tab));
    QCOMPARE(tab.Lan2Label().text(), QStringLiteral("LAN"));
    QVERIFY(!tab.Lan3Edit().isVisibleTo(&tab));
    tab.EnableBox().click();
    QVERIFY(!tab.ManageEdit().isEnabled());

    // Model 1 shows the WLAN row but neither PVID nor the second LAN row.
    DialogFixture model1(Device(1, true));
    const auto& model1Tab = model1.dialog.VlanTab();
    QVERIFY(model1Tab.WlanEdit().isVisibleTo(&model1Tab));
    QVERIFY(!model1Tab.PvidEdit().isVisibleTo(&model1Tab));
    QVERIFY(!model1Tab.Lan2Edit().isVisibleTo(&model1Tab));
}

void ConfigDialogTest::scheduleAndEveryDayBoxes() {
    ap_info_stu device = Device(1, true);
    device.restart_en = 1;
    device.restart_type = 0xFE;
    // The restart time is in minutes: 210 = 3 × 60 + 30, shown as hour 3 and minute 30.
    device.restart_time = 210;
    DialogFixture f(device);
    auto& tab = f.dialog.RebootTab();
    QVERIFY(tab.ScheduleBox().isChecked());
    QVERIFY(tab.EveryDayBox().isChecked());
    QCOMPARE(tab.HourEdit().text(), QStringLiteral("3"));
    QCOMPARE(tab.MinuteEdit().text(), QStringLiteral("30"));
    // As loaded, each weekday box is ticked and still enabled; the loops below show that only a
    // click on the every-day box locks them.
    for (int day = 0; day < 7; ++day) {
        QVERIFY(tab.WeekdayBox(day).isChecked());
        QVERIFY(tab.WeekdayBox(day).isEnabled());
    }
    tab.EveryDayBox().click();  // cleared: every weekday cleared and usable
    for (int day = 0; day < 7; ++day) {
        QVERIFY(!tab.WeekdayBox(day).isChecked());
        QVERIFY(tab.WeekdayBox(day).isEnabled());
    }
    tab.EveryDayBox().click();  // ticked: every weekday ticked and locked
    for (int day = 0; day < 7; ++day) {
        QVERIFY(tab.WeekdayBox(day).isChecked());
        QVERIFY(!tab.WeekdayBox(day).isEnabled());
    }
    // Clearing the schedule disables the time, the every-day box and the weekdays (weekday 3 is
    // checked as a sample).
    tab.ScheduleBox().click();
    QVERIFY(!tab.HourEdit().isEnabled());
    QVERIFY(!tab.EveryDayBox().isEnabled());
    QVERIFY(!tab.WeekdayBox(3).isEnabled());
}

void ConfigDialogTest::saveWithNothingChangedSendsNothingAndShowsNoWait() {
    // Five records: 5 GHz models 1, 14 and 10, a 2.4 GHz model 1, and a 2.4 GHz station. Each is
    // built to match its tabs' lists.
    for (const auto& device : {Device(1, true), Device(14, true), Device(1, false),
                               Device(10, true), Device(1, false, core::kModeStation)}) {
        ManagementFixture f(device);
        bool waitShown = false;
        QVERIFY(f.OpenAndAct([&](CManagementConfigDlg& dialog) {
            // Any modal that Save opens here counts as a wait pop-up and is closed.
            ModalHandler wait([&](QWidget* modal) {
                waitShown = true;
                modal->close();
            });
            wait.Ignore(&dialog);
            dialog.SaveButton().click();
            // Saving with nothing changed still closes the dialog as accepted.
            QVERIFY(!dialog.isVisible());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }));
        QVERIFY(!waitShown);
        // The MAC in the failure message tells which record sent something.
        QVERIFY2(f.engine.Sent().empty(), core::RecordMac(device).c_str());
        QVERIFY(f.engine.Notes().empty());
        // An accepted close also starts the delayed list refresh.
        QVERIFY(f.page.RefreshAfterDialogTimer().isActive());
    }
}

void ConfigDialogTest::nameAloneSendsTheNameRequestAlone() {
    const ap_info_stu device = Device(1, true);
    ManagementFixture f(device);
    QVERIFY(f.OpenAndAct([&](CManagementConfigDlg& dialog) {
        Type(dialog.IpTab().NameEdit(), "Silo");
        dialog.SaveButton().click();
    }));
    const auto sent = f.engine.Sent();
    QCOMPARE(Messages(sent), std::vector<uint16_t>{core::kMsgSetName});
    // Sent to the target's address and MAC, with retransmit on.
    QCOMPARE(sent[0].ip, std::string("192.168.1.2"));
    QCOMPARE(sent[0].mac, core::RecordMac(device));
    QVERIFY(sent[0].retransmit);
    QCOMPARE(sent[0].payload, Hex("53696c6f 00000000 00000000 00000000 00000000 00000000 00000000 "
                                  "00000000 04"));
    QVERIFY(f.engine.Calls().empty());  // no wait, so no search either
}

void ConfigDialogTest::addressingWithVlanSendsVlanThenAddressingAndWaitsAMinute() {
    const ap_info_stu device = Device(1, true);
    ManagementFixture f(device);
    int totalTicks = 0;
    bool closedByItself = false;
    QVERIFY(f.OpenAndAct([&](CManagementConfigDlg& dialog) {
        dialog.IpTab().AddressEdit().SetText("192.168.1.40");
        dialog.TabButton(CManagementConfigDlg::kVlanTab).click();
        // Ticking the box and typing 20 as the management VLAN adds a VLAN change to the address
        // change.
        dialog.VlanTab().EnableBox().click();
        Type(dialog.VlanTab().ManageEdit(), "20");
        ModalHandler wait([&](QWidget* modal) {
            auto* waiting = qobject_cast<CWaitDlg*>(modal);
            QVERIFY(waiting != nullptr);
            // Read before ticking, so it is the pop-up's full length.
            totalTicks = waiting->TotalTicks();
            // The pop-up's clock: its timer's ticks, run through its slot.
            for (int tick = 0; tick < 200 && waiting->isVisible(); ++tick)
                waiting->OnTick();
            // True only if OnTick closed the pop-up within the loop's 200 ticks.
            closedByItself = !waiting->isVisible();
        });
        wait.Ignore(&dialog);
        dialog.SaveButton().click();
        QVERIFY(wait.Ran());
    }));
    // 120 ticks, four times the 30 that an address change alone waits.
    QCOMPARE(totalTicks, 120);
    QVERIFY(closedByItself);
    // Searching is off during this wait: the device restarts for its VLAN.
    QVERIFY(f.engine.Calls().empty());

    const auto sent = f.engine.Sent();
    // The VLAN request goes first and the addressing request second.
    QCOMPARE(Messages(sent), (std::vector<uint16_t>{core::kMsgSetVlan, core::kMsgSetIp}));
    // VLAN on, management VLAN 20, WLAN 1, LAN 0, apply flag 1 (the addressing follows).
    QCOMPARE(sent[0].payload, Hex("01 00 1400 0100 0000 0100"));
    // Mode 1, the new address, mask, gateway, no DNS, apply flag 0; to the current address.
    QCOMPARE(sent[1].payload, Hex("01 c0a80128 ffffff00 c0a801fe 00000000 00000000 00"));
    QCOMPARE(sent[1].ip, std::string("192.168.1.2"));
    // One new-address note: the MAC, the old address, then the new one.
    QCOMPARE(f.engine.Notes(), (std::vector<brelvo::test::NewIpNote>{
                                   {core::RecordMac(device), "192.168.1.2", "192.168.1.40"}}));
}

void ConfigDialogTest::addressingAloneWaitsFifteenSecondsWithSearches() {
    ManagementFixture f(Device(1, true));
    int totalTicks = 0;
    QVERIFY(f.OpenAndAct([&](CManagementConfigDlg& dialog) {
        // A gateway change alone counts as an addressing change.
        dialog.IpTab().GatewayEdit().SetText("192.168.1.1");
        ModalHandler wait([&](QWidget* modal) {
            auto* waiting = qobject_cast<CWaitDlg*>(modal);
            QVERIFY(waiting != nullptr);
            totalTicks = waiting->TotalTicks();
            // Ticks until the pop-up closes itself.
            while (waiting->isVisible())
                waiting->OnTick();
        });
        wait.Ignore(&dialog);
        dialog.SaveButton().click();
    }));
    QCOMPARE(totalTicks, 30);
    // During this shorter wait the page sends one leave and searches three times.
    QCOMPARE(f.engine.CountOf("SendLeaveToFound"), 1);
    QCOMPARE(f.engine.CountOf("SearchDevices"), 3);
    const auto sent = f.engine.Sent();
    QCOMPARE(Messages(sent), std::vector<uint16_t>{core::kMsgSetIp});
    // The apply flag is 1 here; it was 0 when the addressing followed a VLAN request.
    QCOMPARE(sent[0].payload.back(), uint8_t{1});
}

void ConfigDialogTest::emptySsidStopsSaveOnTheWirelessTabWithTheFocusOnTheSsid() {
    ManagementFixture f(Device(14, true));
    QString message;
    bool stayedOpen = false;
    bool wirelessShown = false;
    bool focusOnSsid = false;
    QVERIFY(f.OpenAndAct([&](CManagementConfigDlg& dialog) {
        // An empty SSID makes Save fail its check.
        Type(dialog.WirelessTab().SsidEdit(), "");
        // Valid changes on the other tabs, and the operator on the timed-reboot tab.
        Type(dialog.IpTab().NameEdit(), "Silo");
        dialog.VlanTab().EnableBox().click();
        // The operator leaves the dialog on another tab, so the checks below show that Save
        // switched back.
        dialog.TabButton(CManagementConfigDlg::kRebootTab).click();
        // PressOk presses OK on the box and returns its text.
        ModalHandler box([&](QWidget* modal) { message = PressOk(modal); });
        box.Ignore(&dialog);
        dialog.SaveButton().click();
        stayedOpen = dialog.isVisible();
        wirelessShown = dialog.CurrentTab() == CManagementConfigDlg::kWirelessTab &&
                        dialog.WirelessTab().isVisible();
        focusOnSsid = dialog.focusWidget() == &dialog.WirelessTab().SsidEdit();
        // What was typed stays.
        QCOMPARE(dialog.IpTab().NameEdit().text(), QStringLiteral("Silo"));
        QVERIFY(dialog.VlanTab().EnableBox().isChecked());
    }));
    QCOMPARE(message, QStringLiteral("The ssid can not be empty!"));
    QVERIFY(stayedOpen);
    QVERIFY(wirelessShown);
    QVERIFY(focusOnSsid);
    // Nothing is sent, not even the valid name and VLAN changes.
    QVERIFY(f.engine.Sent().empty());
}

void ConfigDialogTest::cancelSendsNothingAndTheListStillRefreshes() {
    // Runs once with the Cancel button and once with the Close button.
    for (const bool useClose : {false, true}) {
        ManagementFixture f(Device(1, true));
        QVERIFY(f.OpenAndAct([&](CManagementConfigDlg& dialog) {
            Type(dialog.IpTab().NameEdit(), "Silo");
            (useClose ? dialog.CloseButton() : dialog.CancelButton()).click();
            QVERIFY(!dialog.isVisible());
        }));
        QVERIFY(f.engine.Sent().empty());
        // A cancelled dialog still restarts the refresh timer and the host's auto refresh.
        QVERIFY(f.page.RefreshAfterDialogTimer().isActive());
        QVERIFY(f.host.auto_refresh);
    }
}

// QTEST_MAIN builds the application object that the widgets need and runs the private slots as
// tests.
QTEST_MAIN(ConfigDialogTest)
#include "config_dialog_test.moc"
