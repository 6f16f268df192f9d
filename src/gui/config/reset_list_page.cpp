/*
 * Drives both the reboot and restore pages from one class chosen by core::ResetKind. The
 * constructor hides the search button, adds the kind's action button, and sets up a repeating
 * status timer and a one-shot refresh timer. A press selects the ticked rows, asks for
 * confirmation, stores the selection, and plans and starts a background send. It then runs the
 * modal wait pop-up while the status timer copies each selected device's status from the store
 * into its Status cell. After the pop-up closes, one more search runs and the page refreshes a
 * second later.
 */
#include "gui/config/reset_list_page.h"

#include <chrono>
#include <filesystem>
#include <stop_token>
#include <string>
#include <string_view>
#include <system_error>

#include "core/operations/reset_job.h"
#include "core/operations/send_plan.h"
#include "core/protocol/value_texts.h"
#include "core/rules/batch_selection.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/device_grid.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/message_boxes.h"
#include "gui/pagebase/translate_widgets.h"
#include "gui/pagebase/wait_popup.h"

namespace brelvo::gui {

namespace {

using core::DeviceField;

// The Status cells are updated once a second while the wait pop-up is open.
constexpr std::chrono::milliseconds kStatusPeriod{1000};
constexpr std::chrono::milliseconds kRefreshDelay{1000};

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Every kind other than kReboot maps to the restore page.
PageId PageIdOf(core::ResetKind kind) {
    return kind == core::ResetKind::kReboot ? kPageReboot : kPageRestore;
}

// The leading 30-pixel check column has no title and no sort key. The Status column has no sort
// key either.
ListPageLayout ResetListLayout(PageId id) {
    return ListPageLayout{
        id,
        {
            {"", 30, DeviceField::kCheck, kNoSortKey, true},
            {"Serial", 60, DeviceField::kSerial},
            {"Location", 110, DeviceField::kName, core::kSortName},
            {"Type", 80, DeviceField::kType, core::kSortType},
            {"IP", 132, DeviceField::kIp, core::kSortIp},
            {"MAC", 132, DeviceField::kMac, core::kSortMac},
            {"OperationMode", 106, DeviceField::kWorkMode, core::kSortWorkMode},
            {"SSID", 130, DeviceField::kSsid, core::kSortSsid},
            {"Channel", 80, DeviceField::kChannel, core::kSortChannel},
            {"SecureMode", 100, DeviceField::kSecureMode, core::kSortSecureMode},
            {"Status", 80, DeviceField::kStatus},
        },
        DeviceField::kIp,
        {},
        true,
    };
}

// The action's own picture where the skin has one; a skin without it still gives the button
// the picture every action button has.
std::filesystem::path ActionPicture(const core::SkinPaths& skin, core::ResetKind kind) {
    const std::filesystem::path& own =
        kind == core::ResetKind::kReboot ? skin.btn_reboot : skin.btn_restore;
    std::error_code error;
    // The error_code overload turns a missing or unreadable path into false instead of throwing,
    // and the button then falls back to btn_search.
    return std::filesystem::is_regular_file(own, error) ? own : skin.btn_search;
}

}  // namespace

CResetListPage::CResetListPage(PageServices& services, core::ResetKind kind, QWidget* parent)
    : CDeviceListPage(services, ResetListLayout(PageIdOf(kind)), parent), kind_(kind) {
    SearchButton().hide();
    // The button text is copied into a std::string so that c_str gives a terminated string. That
    // temporary lives until the call returns.
    action_ = AddActionButton(std::string(core::ResetSettingsOf(kind_).button).c_str());
    action_->SetPicture(ToQString(ActionPicture(services.skin, kind_)));

    // statusTimer_ repeats, while refreshTimer_ fires once.
    statusTimer_.setInterval(kStatusPeriod);
    refreshTimer_.setInterval(kRefreshDelay);
    refreshTimer_.setSingleShot(true);

    connect(action_, &QAbstractButton::clicked, this, &CResetListPage::OnActionButton);
    connect(&statusTimer_, &QTimer::timeout, this, &CResetListPage::OnStatusTick);
    connect(&refreshTimer_, &QTimer::timeout, this, &CResetListPage::OnRefreshTimer);
}

CResetListPage::~CResetListPage() {
    // Stops the send before the members it uses are destroyed.
    worker_.Stop();
}

void CResetListPage::WaitForWorker() {
    worker_.Join();
}

void CResetListPage::OnActionButton() {
    const core::ResetPageSettings& settings = core::ResetSettingsOf(kind_);
    const auto selected = core::SelectDevices(Rows());
    // When no row is ticked, or another selection rule fails, a message is shown and the previous
    // selection_ is left untouched.
    if (!selected) {
        ShowRuleFailure(this, selected.failure());
        return;
    }
    // Declining leaves selection_ and any running worker as they were.
    if (!ShowBox(this, core::BoxKind::kConfirm, Tr(FromUtf8(settings.confirmation))))
        return;
    // The selection is stored before StartWorker, which plans from it, and before the status
    // timer, whose ticks read it.
    selection_ = selected.output();
    StartWorker();

    // Started before exec, so its ticks run inside the modal pop-up's event loop. It is stopped
    // right after, so no status updates follow the close.
    statusTimer_.start();
    {
        // Scoped so the pop-up is destroyed before the closing search.
        CWaitDlg wait(Services(), settings.wait, this);
        wait.exec();
    }
    statusTimer_.stop();
    // Closed early, the pop-up has made none of its searches, and its last one came on its
    // closing tick: one more, and the list is read again a second later, once the answers
    // are in.
    Services().engine.SearchDevices();
    refreshTimer_.start();
}

void CResetListPage::StartWorker() {
    // Planned here, where the store is read; the worker only sends.
    worker_.Restart(
        [&engine = Services().engine, plan = core::PlanReset(kind_, selection_, Services().store)](
            std::stop_token stop) { core::SendPlan(stop, engine, plan); });
}

// Each selected device's status is looked up by its MAC. Every row on the current page is compared
// against that MAC, so each row showing the device gets the text, and a device that is not on this
// page updates nothing.
void CResetListPage::OnStatusTick() {
    const int statusColumn = ColumnOf(DeviceField::kStatus);
    DeviceGridModel& model = Grid().Model();
    for (const core::device_target& target : selection_) {
        const std::string mac = core::TargetMac(target);
        const QString text =
            QString::fromStdString(core::StatusText(Services().store.GetDeviceStatus(mac)));
        // The row that shows this device, whatever its cells read.
        for (int row = 0; row < model.rowCount(); ++row) {
            if (core::RecordMac(RowDevice(row)) == mac)
                model.SetCellText(row, statusColumn, text);
        }
    }
}

void CResetListPage::OnRefreshTimer() {
    // The stop cancels a pending refresh when this is called directly rather than from the
    // timeout.
    refreshTimer_.stop();
    RefreshCurrentPage();
}

}  // namespace brelvo::gui
