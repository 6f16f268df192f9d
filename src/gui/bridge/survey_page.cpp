/*
 * The wizard's site survey page: a grid of the access points the device found, with a tick column,
 * a title and a Search button over it. StartScan empties the list, runs the survey request on a
 * worker, and starts a one-second timer whose ticks ask clock_ whether the scan is over. EndScan
 * then hides the scanning marks and Fill rebuilds rows_ and the grid from the store in sort_'s
 * order. Clicks tick at most one row through selection_, or re-sort once a list is there. Every
 * change to the Next permission is emitted as NextAllowedChanged.
 */
#include "gui/bridge/survey_page.h"

#include <QScrollBar>

#include <array>
#include <chrono>
#include <string>

#include "core/operations/survey_job.h"
#include "core/protocol/address_text.h"
#include "gui/bridge/bridge_form.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_picture.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/device_grid.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/skin_picture.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/page_look.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

constexpr std::chrono::milliseconds kScanTickPeriod{1000};
constexpr QSize kSignalPictureSize{30, 16};
constexpr int kTitleTop = 16;
constexpr int kGridTop = 56;
constexpr int kHeaderHeight = 30;
constexpr int kVisibleRows = 9;

struct SurveyColumnLook {
    const char* title;
    int width;
};

// In the order of core::SurveyColumn. Wide enough for every header in both languages (with the
// sort mark) and for the longest security text.
constexpr std::array<SurveyColumnLook, 6> kColumns{{
    {"Select", 56},
    {"SingleName", 130},
    {"Channel", 64},
    {"MAC", 130},
    {"Secure", 186},
    {"SingleStrength", 84},
}};

// With the widths above: 56 + 130 + 64 + 130 + 186 + 84 = 650.
int GridWidth() {
    int width = 0;
    for (const auto& column : kColumns)
        width += column.width;
    return width;
}

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

CBridgeSearcgAPDlg::CBridgeSearcgAPDlg(PageServices& services, const core::device_target& target,
                                       QWidget* parent)
    : CTDialog(parent, Kind::Page), services_(services), target_(target) {
    SetFillColor(ToQColor(services_.theme.settings.child_bk_color));
    SetFillBackground(true);
    BuildLayout();
    ConfigureGrid();

    scanTimer_.setInterval(kScanTickPeriod);
    connect(&scanTimer_, &QTimer::timeout, this, &CBridgeSearcgAPDlg::OnScanTick);
    connect(scanButton_, &QAbstractButton::clicked, this, &CBridgeSearcgAPDlg::StartScan);
    connect(grid_, &CDeviceGrid::CellClicked, this, &CBridgeSearcgAPDlg::OnGridClicked);
}

CBridgeSearcgAPDlg::~CBridgeSearcgAPDlg() {
    surveyWorker_.Stop();
}

void CBridgeSearcgAPDlg::BuildLayout() {
    const auto& theme = services_.theme;
    grid_ = MakeChild<CDeviceGrid>(this);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The columns, their frame and the scroll bar, in the middle of the page.
    const int gridWidth = GridWidth() + 2 + grid_->verticalScrollBar()->sizeHint().width();
    const int gridLeft = (kWizardPageSize.width() - gridWidth) / 2;
    // The height fits the header, nine rows and the frame.
    grid_->setGeometry(gridLeft, kGridTop, gridWidth,
                       kHeaderHeight + kVisibleRows * kRowHeight + 2);

    title_ = MakeChild<CTStatic>(this);
    StyleStatic(*title_, theme, ToQColor(theme.settings.static_font_text_color));
    title_->SetText(Tr("SearchOtherAP"));
    title_->setGeometry(gridLeft, kTitleTop, gridWidth - 100, 28);

    scanButton_ =
        MakePictureButton(this, theme, ToQString(services_.skin.btn_search), Tr("Search"));
    // The button's right edge meets the grid's right edge on the title's line.
    scanButton_->setGeometry(gridLeft + gridWidth - 90, kTitleTop, 90, 28);

    // Over the middle of the empty list while a scan runs.
    waitAnimation_ = MakeChild<CTPicture>(this);
    waitAnimation_->SetPicture(ToQString(services_.skin.wait_search));
    waitAnimation_->setFixedSize(32, 32);
    scanningText_ = MakeChild<CTStatic>(this);
    StyleStatic(*scanningText_, theme, ToQColor(theme.settings.static_text_number_color));
    scanningText_->SetText(Tr("Scanning..."));
    scanningText_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The middle of the rows area. The 32 pixel animation is centred on it, and the text starts 42
    // pixels to its right.
    const int middle = kGridTop + kHeaderHeight + (kVisibleRows * kRowHeight) / 2;
    const int groupLeft = gridLeft + gridWidth / 2 - 70;
    waitAnimation_->move(groupLeft, middle - 16);
    scanningText_->setGeometry(groupLeft + 42, middle - 14, 160, 28);
    waitAnimation_->hide();
    scanningText_->hide();
}

void CBridgeSearcgAPDlg::ConfigureGrid() {
    std::vector<GridColumn> columns;
    for (const auto& column : kColumns)
        columns.push_back({Tr(column.title), column.width});
    StyleGrid(*grid_, services_.theme, kRowHeight);
    grid_->SetHeaderHeight(kHeaderHeight);
    grid_->SetColumns(columns);
    grid_->SetHandCursorColumns({core::kSurveyColumnSelect}, true);
    grid_->Model().SetCheckColumn(core::kSurveyColumnSelect, false);
    // One image per skin picture, added in the skin's order.
    for (const auto& picture : services_.skin.signal_strength)
        grid_->Model().AddImage(LoadListImage(ToQString(picture), kSignalPictureSize));
}

void CBridgeSearcgAPDlg::StartScan() {
    // rows_, the grid and any tick are emptied first, so a tick from the last list cannot outlive
    // it and Next is off during the scan.
    rows_.clear();
    grid_->Model().RemoveAllRows();
    grid_->Model().ClearSortMark();
    scanningText_->show();
    waitAnimation_->show();
    scanButton_->hide();
    selection_.ScanStarted();
    SetNextAllowed(false);

    // Reset before the worker restarts; the worker sets it once StartSurvey has returned.
    requestSent_ = false;
    surveyWorker_.Restart([this, &engine = services_.engine, &store = services_.store,
                           target = target_](std::stop_token) {
        core::StartSurvey(engine, store, target);
        requestSent_ = true;
    });
    clock_.Start();
    scanTimer_.start();
}

void CBridgeSearcgAPDlg::OnScanTick() {
    // Completion only counts once the request has gone out. The scan ends when clock_ says so, and
    // until then each one-second tick asks again.
    if (clock_.Tick(requestSent_ && services_.engine.SurveyComplete()))
        EndScan();
}

void CBridgeSearcgAPDlg::StopScan() {
    // Only the timer stops: the page keeps its scanning marks and the worker is left to its own
    // end.
    scanTimer_.stop();
}

void CBridgeSearcgAPDlg::EndScan() {
    scanTimer_.stop();
    scanningText_->hide();
    waitAnimation_->hide();
    scanButton_->show();
    Fill();
}

void CBridgeSearcgAPDlg::Fill() {
    // rows_ keeps the order shown, so a grid row's index is its index in rows_. OnGridClicked and
    // SelectedAccessPoint rely on that.
    rows_ = core::SurveyedAccessPoints(services_.store, sort_);
    DeviceGridModel& model = grid_->Model();
    model.RemoveAllRows();
    for (const core::config_otherwl_basic& entry : rows_) {
        const core::SurveyRow shown = core::MakeSurveyRow(entry);
        const int row = model.AppendRow();
        model.SetCellText(row, core::kSurveyColumnSsid, FromUtf8(shown.ssid));
        model.SetCellText(row, core::kSurveyColumnChannel, FromUtf8(shown.channel));
        model.SetCellText(row, core::kSurveyColumnMac, FromUtf8(shown.mac));
        model.SetCellText(row, core::kSurveyColumnSecurity, Tr(shown.security.c_str()));
        model.SetCellImage(row, core::kSurveyColumnSignal, shown.signal_picture);
    }
    model.SetSortMark(sort_.column(), sort_.ascending());
    // The selection learns of the new list before the Next permission is read from it.
    selection_.ListRefilled();
    SetNextAllowed(selection_.next_enabled());
}

void CBridgeSearcgAPDlg::OnGridClicked(int row, int column) {
    if (row == CDeviceGrid::kHeaderRow) {
        // The list is only sorted once it is there.
        if (!IsScanning() && sort_.ClickHeader(column))
            Fill();
        return;
    }
    // Only clicks in the tick column on an existing row change the selection.
    if (column != core::kSurveyColumnSelect || row < 0 || row >= static_cast<int>(rows_.size()))
        return;
    selection_.ToggleRow(static_cast<std::size_t>(row));
    const auto ticked = selection_.ticked_row();
    // At most one row is shown ticked, the one selection_ holds; every other row is unchecked.
    for (int r = 0; r < grid_->Model().rowCount(); ++r)
        grid_->Model().SetChecked(r, ticked && static_cast<int>(*ticked) == r);
    SetNextAllowed(selection_.next_enabled());
}

void CBridgeSearcgAPDlg::SetNextAllowed(bool allowed) {
    // Emitted on every call, even when the value has not changed.
    emit NextAllowedChanged(allowed);
}

std::optional<core::config_otherwl_basic> CBridgeSearcgAPDlg::SelectedAccessPoint() const {
    const auto ticked = selection_.ticked_row();
    // A ticked index past the end of rows_ counts as no choice.
    if (!ticked || *ticked >= rows_.size())
        return std::nullopt;
    const core::config_otherwl_basic& shown = rows_[*ticked];
    // As the table holds it now: a later packet of the same survey may have updated it.
    const auto stored = services_.store.GetSurveyedAp(core::MacBytesToText(shown.mac));
    // The stored record is used only when it carries the same MAC; otherwise the copy shown in the
    // list is returned.
    if (stored && core::MacBytesToText(stored->mac) == core::MacBytesToText(shown.mac))
        return *stored;
    return shown;
}

}  // namespace brelvo::gui
