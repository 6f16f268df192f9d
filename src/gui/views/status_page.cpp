/*
 * CStatusDlg adds the status columns, a search, renaming and three batch actions to the shared
 * device-list page. The Search button toggles a search that searchTimer_ drives: each tick
 * advances a StatusSearchTimeline, which says when to search and refresh and when to stop. A
 * Location edit is captured when it starts, checked when it ends, then sent by renameWorker_ and
 * followed by one delayed refresh. Each batch action first stores the ticked devices in
 * selection_, then opens a modal pop-up. The pop-up's confirm callback starts a worker with a plan
 * built from that selection.
 */
#include "gui/views/status_page.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QMetaObject>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>

#include "core/operations/batch_plans.h"
#include "core/operations/fresh_search.h"
#include "core/protocol/value_texts.h"
#include "core/rules/batch_selection.h"
#include "core/rules/outgoing_names.h"
#include "core/rules/validation.h"
#include "core/support/text_codec.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_picture.h"
#include "gui/controls/device_grid.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/message_boxes.h"
#include "gui/pagebase/translate_widgets.h"
#include "gui/views/set_bridge_popup.h"
#include "gui/views/set_ip_popup.h"
#include "gui/views/slotwise_popup.h"

namespace brelvo::gui {

namespace {

using core::DeviceField;

// The one refresh after a rename or a switch action waits this long, so the devices have time to
// apply the change first.
constexpr std::chrono::milliseconds kRefreshDelay{2000};
// Typed names are cut to this many UTF-8 bytes before they are shown and sent.
constexpr std::size_t kMaxNameBytes = 32;

// Each entry gives a column's caption, width, device field and sort key. The check box and Operate
// columns take kNoSortKey, so they cannot be sorted.
ListPageLayout StatusLayout(const core::SkinPaths& skin) {
    return ListPageLayout{
        kPageStatus,
        {
            {"", 20, DeviceField::kCheck, kNoSortKey, true},
            {"Serial", 40, DeviceField::kSerial},
            {"Location", 90, DeviceField::kName, core::kSortName, true},
            {"Type", 80, DeviceField::kType, core::kSortType},
            {"IP", 102, DeviceField::kIp, core::kSortIp},
            {"MAC", 112, DeviceField::kMac, core::kSortMac},
            {"OperationMode", 66, DeviceField::kWorkMode, core::kSortWorkMode},
            {"SSID", 100, DeviceField::kSsid, core::kSortSsid},
            {"Channel", 65, DeviceField::kChannel, core::kSortChannel},
            {"Version", 60, DeviceField::kVersion, core::kSortVersion},
            {"Transparent bridge", 100, DeviceField::kTransparentBridge,
             core::kSortTransparentBridge},
            {"Slotwise", 70, DeviceField::kTdma, core::kSortTdma},
            {"Time", 70, DeviceField::kUptime, core::kSortUptime},
            {"Operate", 70, DeviceField::kPicture, kNoSortKey, true},
        },
        DeviceField::kIp,
        skin.web,
        false,
        true,
    };
}

}  // namespace

// The three action buttons and the hidden wait animation go into the action row. The search timer
// ticks at the timeline's own period, so the timeline's tick count stays in step with real time.
CStatusDlg::CStatusDlg(PageServices& services, QWidget* parent)
    : CDeviceListPage(services, StatusLayout(services.skin), parent) {
    SearchButton().SetCaption(Tr("Search"));
    setIpButton_ = AddActionButton("Set IP");
    setBridgeButton_ = AddActionButton("Set Bridge");
    slotwiseButton_ = AddActionButton("Slotwise");

    waitAnimation_ = MakeChild<CTPicture>(this);
    waitAnimation_->SetPicture(ToQString(services.skin.wait_search));
    waitAnimation_->setFixedSize(32, 32);
    AddToActionRow(waitAnimation_);
    waitAnimation_->hide();

    searchTimer_.setInterval(core::StatusSearchTimeline::kTickPeriod);
    refreshTimer_.setInterval(kRefreshDelay);
    // Single-shot, so each rename or switch action causes exactly one refresh. Calling start again
    // while it runs restarts the two seconds.
    refreshTimer_.setSingleShot(true);

    connect(&SearchButton(), &QAbstractButton::clicked, this, &CStatusDlg::OnSearchButton);
    connect(setIpButton_, &QAbstractButton::clicked, this, &CStatusDlg::OnSetIp);
    connect(setBridgeButton_, &QAbstractButton::clicked, this, &CStatusDlg::OnSetBridge);
    connect(slotwiseButton_, &QAbstractButton::clicked, this, &CStatusDlg::OnSlotwise);
    connect(&searchTimer_, &QTimer::timeout, this, &CStatusDlg::OnSearchTick);
    connect(&refreshTimer_, &QTimer::timeout, this, &CStatusDlg::OnRefreshTimer);
    connect(&Grid(), &CDeviceGrid::EditStarted, this, &CStatusDlg::OnEditStarted);
    connect(&Grid(), &CDeviceGrid::EditEnded, this, &CStatusDlg::OnEditEnded);
}

CStatusDlg::~CStatusDlg() {
    // The workers may still queue a refresh on this page; they are stopped before it goes.
    renameWorker_.Stop();
    ipWorker_.Stop();
    bridgeWorker_.Stop();
    tdmaWorker_.Stop();
}

// Joins the workers one after another, blocking the caller until all four have finished.
void CStatusDlg::WaitForWorkers() {
    renameWorker_.Join();
    ipWorker_.Join();
    bridgeWorker_.Join();
    tdmaWorker_.Join();
}

// --- the search ---

void CStatusDlg::OnSearchButton() {
    // idle_ is false from StartSearch until EndSearch, so one button serves as both Search and
    // Stop.
    if (idle_)
        StartSearch();
    else
        EndSearch();
}

// idle_ is cleared first so that ticks are not ignored. The grid, search box, page-size box, host
// menu and auto-refresh are all switched off, so nothing else refreshes or edits the list while a
// search runs. The timer starts last.
void CStatusDlg::StartSearch() {
    idle_ = false;
    core::StartFreshSearch(Services().engine);
    timeline_ = core::StatusSearchTimeline{};
    ClearSearch();
    // The list jumps back to page 1, keeping the current sort order and search text.
    RefreshList(1, SortAscending(), SortColumn(), SearchText());
    waitAnimation_->show();
    SearchButton().SetCaption(Tr("Stop"));
    SetSearchControlsEnabled(false);
    Services().host.EnableMenu(false);
    Services().host.SetAutoRefresh(false);
    searchTimer_.start();
}

void CStatusDlg::OnSearchTick() {
    // Drops a tick that arrives after the search has already ended.
    if (idle_)
        return;
    // Each tick advances the timeline. Only steps flagged search_and_refresh send a search and
    // redraw page 1, and a finished step ends the search.
    const core::StatusSearchStep step = timeline_.Tick();
    if (step.finished) {
        EndSearch();
        return;
    }
    if (step.search_and_refresh) {
        Services().engine.SearchDevices();
        RefreshList(1, SortAscending(), SortColumn(), SearchText());
    }
}

// Undoes StartSearch in reverse. It is reached either by pressing Stop or when the timeline
// finishes.
void CStatusDlg::EndSearch() {
    searchTimer_.stop();
    waitAnimation_->hide();
    SearchButton().SetCaption(Tr("Search"));
    SetSearchControlsEnabled(true);
    Services().host.EnableMenu(true);
    Services().host.SetAutoRefresh(true);
    idle_ = true;
    // Unlike StartSearch, this refreshes the page the operator is on rather than page 1.
    RefreshCurrentPage();
}

void CStatusDlg::SetSearchControlsEnabled(bool enabled) {
    SearchBox().setEnabled(enabled);
    Grid().setEnabled(enabled);
    PageSizeBox().setEnabled(enabled);
}

// Redraws the page currently shown, two seconds after a rename or switch action.
void CStatusDlg::OnRefreshTimer() {
    refreshTimer_.stop();
    RefreshCurrentPage();
}

// --- clicks, the web page and renaming ---

void CStatusDlg::OnCellClicked(int row, int column) {
    // A row that is only found, and has not reported, has no stored address, so it gets neither a
    // web page nor a rename.
    const bool reported = !IsFoundOnly(row);
    const core::DeviceField field = FieldOf(column);
    if (field == core::DeviceField::kPicture) {
        Grid().SetEditingEnabled(false);
        if (reported) {
            // What the system's browser makes of it is its own affair.
            QDesktopServices::openUrl(QUrl(
                QStringLiteral("http://") +
                QString::fromStdString(core::TargetIp(core::RowOf(RowDevice(row), false).target))));
        }
        return;
    }
    // Only a device that has reported can be renamed: the name goes to its stored address.
    Grid().SetEditingEnabled(field == core::DeviceField::kName && reported);
}

// Keeps the old text so it can be compared and restored, and only reacts to the Location column.
void CStatusDlg::OnEditStarted(int row, int column, const QString& text) {
    if (FieldOf(column) != core::DeviceField::kName)
        return;
    editOldName_ = text;
    // The device is taken now: a refresh while the operator types may put another one here.
    editDevice_ = core::RowOf(RowDevice(row), false).target;
}

// Editing is switched off after every edit. Unchanged text sends nothing, and empty text puts the
// old name back.
void CStatusDlg::OnEditEnded(int row, int column, const QString&, const QString& newText) {
    Grid().SetEditingEnabled(false);
    if (FieldOf(column) != core::DeviceField::kName)
        return;
    if (newText == editOldName_)
        return;
    if (newText.isEmpty()) {
        Grid().Model().SetCellText(row, column, editOldName_);
        return;
    }
    Rename(row, column, newText);
}

// Works on editDevice_, captured when the edit began, not on whatever device the row holds now. A
// name that fails the type's rule shows the message and restores the old text. A name that passes
// is truncated, shown, packed into a name block and sent by the rename worker.
void CStatusDlg::Rename(int row, int column, const QString& name) {
    const core::device_target target = editDevice_;
    const std::u16string typed = name.toStdU16String();
    if (const core::RuleResult failure =
            core::CheckDeviceName(typed, static_cast<uint32_t>(target.type))) {
        ShowRuleFailure(this, *failure);
        Grid().Model().SetCellText(row, column, editOldName_);
        return;
    }
    // A 40-letter ASCII name, for example, is shown and sent as its first 32 letters.
    const std::u16string kept = core::TruncateToUtf8Length(typed, kMaxNameBytes);
    Grid().Model().SetCellText(row, column, QString::fromStdU16String(kept));

    const core::name_block block = core::MakeNameBlock(core::Utf16ToUtf8(kept));
    // The plan is captured by value and the engine by reference, so the worker thread never
    // touches the page. A new rename replaces any earlier one still running.
    renameWorker_.Restart([&engine = Services().engine, plan = core::PlanRename(target, block)](
                              std::stop_token stop) { core::SendPlan(stop, engine, plan); });
    // The list is redrawn two seconds later to show the device's own answer.
    refreshTimer_.start();
}

// --- the batch actions ---

void CStatusDlg::OnSetIp() {
    // A failed selection shows the rule's message and opens no pop-up.
    const auto selected = core::SelectDevices(Rows());
    if (!selected) {
        ShowRuleFailure(this, selected.failure());
        return;
    }
    // Kept as a member because the confirm callback plans from selection_ later, while the pop-up
    // is still open.
    selection_ = selected.output();
    addresses_ = core::SetIpAddresses{};
    // The pop-up is prefilled from the first selected device. If the store has no record for its
    // MAC, it stays all zero.
    firstAddressing_ = core::ZeroBlock<core::ip_block>();
    if (const auto first = Services().store.GetDevice(core::TargetMac(selection_.front())))
        firstAddressing_ = core::SliceOf<core::ip_block>(*first);

    // exec is modal. On Save the callback runs inside it and starts the worker before the pop-up
    // closes.
    CIpsetMutilDlg popup(
        Services(), selection_, firstAddressing_,
        [this](const core::SetIpAddresses& addresses) { StartApplyIpSettings(addresses); }, this);
    popup.exec();
}

// Plans the per-device IP settings from selection_ and turns them into address changes. Unlike the
// switch actions, this starts no refresh timer here.
void CStatusDlg::StartApplyIpSettings(const core::SetIpAddresses& addresses) {
    addresses_ = addresses;
    ipWorker_.Restart(
        [&engine = Services().engine,
         plan = core::PlanAddressChanges(core::PlanApplyIpSettings(selection_, addresses_))](
            std::stop_token stop) { core::SendPlan(stop, engine, plan); });
}

void CStatusDlg::OnSetBridge() {
    OpenSwitchPopup(core::SwitchKind::kTransparentBridge);
}

void CStatusDlg::OnSlotwise() {
    OpenSwitchPopup(core::SwitchKind::kTdma);
}

// Only devices that pass the kind's row filter are selected. The first one's stored switch value,
// or that of a zero record, becomes the pop-up's initial value and is kept in the matching byte of
// switchBytes_.
void CStatusDlg::OpenSwitchPopup(core::SwitchKind kind) {
    const auto selected = core::SelectConfigurableDevices(Rows(), core::RowFilterOf(kind));
    if (!selected) {
        ShowRuleFailure(this, selected.failure());
        return;
    }
    selection_ = selected.output();
    switchBytes_ = core::ZeroBlock<core::feature_block>();
    const core::ap_info_stu first = Services()
                                        .store.GetDevice(core::TargetMac(selection_.front()))
                                        .value_or(core::ZeroRecord());
    const uint8_t initial = core::InitialSwitchValue(kind, first);
    if (kind == core::SwitchKind::kTransparentBridge)
        switchBytes_.bridge_transparent = initial;
    else
        switchBytes_.tdmaEn = initial;

    const auto confirm = [this, kind](const core::PlannedRequest& request) {
        StartSwitchWorker(kind, request);
    };
    // Only the bridge pop-up is given the selection. The Slotwise pop-up gets only the initial
    // value.
    if (kind == core::SwitchKind::kTransparentBridge) {
        CBridgeSetMultiDlg popup(Services(), initial, selection_, confirm, this);
        popup.exec();
    } else {
        CSlotwiseSetMultiDlg popup(Services(), initial, confirm, this);
        popup.exec();
    }
}

// switchBytes_ is zeroed and then overwritten by at most its own size from the payload. A shorter
// payload leaves the remaining bytes zero, and a longer one is truncated. Bridge and TDMA each
// have their own worker, so one kind never ends the other.
void CStatusDlg::StartSwitchWorker(core::SwitchKind kind, const core::PlannedRequest& request) {
    switchBytes_ = core::ZeroBlock<core::feature_block>();
    std::memcpy(&switchBytes_, request.payload.data(),
                std::min(request.payload.size(), sizeof switchBytes_));
    PageWorker& worker = kind == core::SwitchKind::kTransparentBridge ? bridgeWorker_ : tdmaWorker_;
    worker.Restart([this, &engine = Services().engine,
                    plan = core::PlanSameRequest(selection_, request)](std::stop_token stop) {
        core::SendPlan(stop, engine, plan);
        // A stopped worker queues nothing. The destructor stops all workers, so a stop can mean
        // the page is going away.
        if (stop.stop_requested())
            return;
        // The refresh timer belongs to the window's thread.
        QMetaObject::invokeMethod(
            this, [this] { refreshTimer_.start(); }, Qt::QueuedConnection);
    });
}

}  // namespace brelvo::gui
