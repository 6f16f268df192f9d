/*
 * Shows devices from the store in a CDeviceGrid, one page at a time, sortable by column and
 * filtered by search text. Every change of page, sort, search or page size ends in RefreshList.
 * RefreshList queries the store for one page, may add devices the engine has found, fills the grid
 * and keeps rowDevices_ in step with the grid's rows. A refresh asked for while a cell is being
 * edited is held, then run after the edit ends and no modal box is open. The grid's context menu
 * exports every matching row to CSV, in the order shown.
 */
#include "gui/pagebase/device_list_page.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "core/rules/device_csv.h"
#include "core/store/device_store.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_multi_pages.h"
#include "gui/controls/ct_picture.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/device_grid.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/skin_picture.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/message_boxes.h"
#include "gui/pagebase/page_look.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

constexpr int kDefaultPageSizeIndex = 1;  // 30 rows
constexpr QSize kActionButtonSize{90, 28};
constexpr QSize kListPictureSize{50, 16};
constexpr int kSearchBoxWidth = 190;
constexpr int kSearchBoxHeight = 24;

QString FromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Delay between attempts at a held refresh while a modal box is open.
constexpr std::chrono::milliseconds kHeldRefreshRetry{100};

// Every matching row in one page.
constexpr int kWholeList = std::numeric_limits<int>::max();

// The default file chooser, which SetExportFileChooser can replace. QFileDialog returns an empty
// path when the operator cancels.
QString AskForCsvFile(QWidget* parent, const QString& caption, const QString& suggestedPath) {
    return QFileDialog::getSaveFileName(parent, caption, suggestedPath, Tr("CSV files (*.csv)"));
}

}  // namespace

CDeviceListPage::CDeviceListPage(PageServices& services, ListPageLayout layout, QWidget* parent)
    : CTDialog(parent, Kind::Page),
      services_(services),
      layout_(std::move(layout)),
      sortColumn_(ColumnOf(layout_.initial_sort)) {
    SetFillColor(ToQColor(Theme().settings.child_bk_color));
    SetFillBackground(true);
    resize(kPageWidth, kPageHeight);
    BuildLayout();
    ConfigureGrid();

    // Each entry carries its size as item data, which PageSize reads back.
    for (const int size : kPageSizes)
        pageSizeBox_->addItem(QString::number(size), size);
    // This emits currentIndexChanged before OnPageSizeChosen is connected below, so no refresh
    // runs yet.
    pageSizeBox_->setCurrentIndex(kDefaultPageSizeIndex);

    pager_->SetNotifyIdentifier(layout_.id);
    // Page 1 of 0 until the first RefreshList sets the real count.
    pager_->SetPages(1, 0);
    services_.host.ConnectPager(*pager_, layout_.id);
    ShowCount();

    connect(grid_, &CDeviceGrid::CellClicked, this, &CDeviceListPage::OnGridClicked);
    // Every keystroke in the search box refreshes the list from page 1.
    connect(searchBox_, &QLineEdit::textChanged, this, &CDeviceListPage::OnSearchEdited);
    connect(pageSizeBox_, &QComboBox::currentIndexChanged, this,
            &CDeviceListPage::OnPageSizeChosen);
    connect(refreshButton_, &QAbstractButton::clicked, this, &CDeviceListPage::RefreshCurrentPage);
    connect(grid_, &CDeviceGrid::EditEnded, this, &CDeviceListPage::OnEditEnded);

    exportChooser_ = AskForCsvFile;
    exportAction_ = MakeChild<QAction>(Tr("Export..."), this);
    grid_->addAction(exportAction_);
    // With this policy, the grid's actions make up its right-click menu.
    grid_->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(exportAction_, &QAction::triggered, this, &CDeviceListPage::ExportList);
}

CDeviceListPage::~CDeviceListPage() = default;

void CDeviceListPage::BuildLayout() {
    const auto& skin = services_.skin;
    const auto& settings = Theme().settings;

    auto* outer = MakeChild<QVBoxLayout>(this);
    // Narrow side margins: the status list's columns and its scroll bar just fit the page.
    outer->setContentsMargins(4, 10, 4, 8);
    outer->setSpacing(8);

    // Kept as a member so AddToActionRow can insert later buttons before the stretch.
    actionRow_ = MakeChild<QHBoxLayout>();
    actionRow_->setSpacing(10);
    searchButton_ = AddActionButton("Search");
    actionRow_->addStretch(1);

    // The search box between its two end pictures, as one piece.
    auto* searchRow = MakeChild<QHBoxLayout>();
    searchRow->setSpacing(0);
    searchLeft_ = MakeChild<CTPicture>(this);
    searchLeft_->SetPicture(ToQString(skin.btn_pie));
    searchLeft_->setFixedSize(28, kSearchBoxHeight);
    searchBox_ = MakeChild<CTEdit>(this);
    searchBox_->setFixedSize(kSearchBoxWidth, kSearchBoxHeight);
    searchBox_->setFrame(false);
    searchBox_->setFont(ThemeFont(Theme(), settings.static_font_height, 0));
    searchRight_ = MakeChild<CTPicture>(this);
    searchRight_->SetPicture(ToQString(skin.btn_pie2));
    searchRight_->setFixedSize(10, kSearchBoxHeight);
    searchRow->addWidget(searchLeft_);
    searchRow->addWidget(searchBox_);
    searchRow->addWidget(searchRight_);
    actionRow_->addLayout(searchRow);
    outer->addLayout(actionRow_);

    grid_ = MakeChild<CDeviceGrid>(this);
    outer->addWidget(grid_, 1);

    line_ = MakeChild<CTPicture>(this);
    line_->SetPicture(ToQString(skin.line));
    line_->SetStretch(true);
    line_->setFixedHeight(1);
    outer->addWidget(line_);

    auto* bottom = MakeChild<QHBoxLayout>();
    bottom->setSpacing(8);
    pageSizeLabel_ = MakeChild<CTStatic>(this);
    StyleStatic(*pageSizeLabel_, Theme(), ToQColor(settings.static_font_text_color));
    pageSizeLabel_->SetText(Tr("Each page number"));
    pageSizeBox_ = MakeChild<QComboBox>(this);
    pageSizeBox_->setFixedWidth(64);
    refreshButton_ = MakeChild<CTButtonPicture>(this);
    refreshButton_->SetPictures(ToQString(skin.btn_update_normal), ToQString(skin.btn_update_down),
                                ToQString(skin.btn_update_normal),
                                ToQString(skin.btn_update_normal));
    refreshButton_->setFixedSize(24, 24);
    refreshButton_->setCursor(Qt::PointingHandCursor);
    countText_ = MakeChild<CTStatic>(this);
    StyleStatic(*countText_, Theme(), ToQColor(settings.static_text_number_color));
    pager_ = MakeChild<CTMultiPages>(this);
    pager_->SetBackgroundColor(ToQColor(settings.child_bk_color));
    pager_->setFixedHeight(28);

    bottom->addWidget(pageSizeLabel_);
    bottom->addWidget(pageSizeBox_);
    bottom->addWidget(refreshButton_);
    bottom->addSpacing(16);
    bottom->addWidget(countText_);
    bottom->addStretch(1);
    bottom->addWidget(pager_);
    outer->addLayout(bottom);
}

void CDeviceListPage::ConfigureGrid() {
    std::vector<GridColumn> columns;
    columns.reserve(layout_.columns.size());
    for (const auto& column : layout_.columns)
        columns.push_back({column.title[0] != '\0' ? Tr(column.title) : QString(), column.width});
    std::vector<int> handColumns;
    for (std::size_t i = 0; i < layout_.columns.size(); ++i) {
        if (layout_.columns[i].hand_cursor)
            handColumns.push_back(static_cast<int>(i));
    }
    StyleGrid(*grid_, Theme(), kRowHeight);
    grid_->SetColumns(columns);
    grid_->SetHandCursorColumns(handColumns, true);
    grid_->SetEditingEnabled(false);

    const int check = ColumnOf(core::DeviceField::kCheck);
    if (check >= 0)
        grid_->Model().SetCheckColumn(check, true);
    if (ColumnOf(core::DeviceField::kPicture) >= 0) {
        // Only image 0 is loaded, and AppendRow points every picture cell at it.
        grid_->Model().AddImage(
            LoadListImage(ToQString(layout_.picture), kListPictureSize, QColor(Qt::white)));
    }
}

CTButtonPicture* CDeviceListPage::AddActionButton(const char* caption) {
    auto* button =
        MakePictureButton(this, Theme(), ToQString(services_.skin.btn_search), Tr(caption));
    button->setFixedSize(kActionButtonSize);
    AddToActionRow(button);
    return button;
}

void CDeviceListPage::AddToActionRow(QWidget* widget) {
    // Left of the stretch that keeps the search box at the right edge.
    actionRow_->insertWidget(actionCount_++, widget, 0, Qt::AlignVCenter);
}

int CDeviceListPage::PageSize() const {
    const QVariant size = pageSizeBox_->currentData();
    // Falls back to the default entry's size when the list has no current item.
    return size.isValid() ? size.toInt() : kPageSizes[kDefaultPageSizeIndex];
}

int CDeviceListPage::ColumnOf(core::DeviceField field) const {
    for (std::size_t i = 0; i < layout_.columns.size(); ++i) {
        if (layout_.columns[i].field == field)
            return static_cast<int>(i);
    }
    return -1;
}

core::DeviceField CDeviceListPage::FieldOf(int column) const {
    if (column < 0 || column >= static_cast<int>(layout_.columns.size()))
        return core::DeviceField::kCheck;
    return layout_.columns[static_cast<std::size_t>(column)].field;
}

int CDeviceListPage::SortKeyOfColumn(int column) const {
    if (column < 0 || column >= static_cast<int>(layout_.columns.size()))
        return core::kSortIp;
    const int key = layout_.columns[static_cast<std::size_t>(column)].sort_key;
    // Columns without a sort key of their own, and columns outside the layout, sort by IP.
    return key == kNoSortKey ? core::kSortIp : key;
}

void CDeviceListPage::RefreshList(int page, bool ascending, int column, const QString& search) {
    if (grid_->IsEditing()) {
        // Only the latest request is kept; OnEditEnded schedules it.
        heldRefresh_ = HeldRefresh{page, ascending, column, search};
        return;
    }
    heldRefresh_.reset();
    const int size = PageSize();
    const std::string searchText = search.toStdString();
    const std::optional<core::DevicePage> result =
        services_.store.QueryDevices(SortKeyOfColumn(column), ascending, searchText, size, page);
    // A query the store could not run lists nothing stored and counts nothing.
    core::DevicePage shown = result.value_or(core::DevicePage{});

    // Recorded even when the query failed, so the page, sort and search are the ones
    // RefreshCurrentPage and ExportList repeat.
    sortColumn_ = column;
    shownAscending_ = ascending;
    page_ = page;
    pageCount_ = shown.page_count;
    onlineCount_ = shown.online_count;

    std::vector<core::ap_info_stu> found;
    if (layout_.lists_found_devices) {
        // core::FoundDeviceRoom decides how many found devices fit after the stored rows on this
        // page; the engine is not asked when it returns 0.
        const std::size_t room =
            core::FoundDeviceRoom(shown.devices.size(), size, page, shown.page_count);
        if (room > 0)
            found = services_.engine.ListFoundDevices(room, searchText);
    }
    // Stored rows come first, then found ones, matching the order in which rowDevices_ is built.
    Fill(shown.devices, found);

    grid_->Model().SetSortMark(column, ascending);
    pager_->SetPages(page, pageCount_);
    ShowCount();
}

void CDeviceListPage::RefreshCurrentPage() {
    // Reruns the page on show; the sort direction comes from toggle_.RefreshAscending, not from
    // shownAscending_.
    RefreshList(page_, toggle_.RefreshAscending(), sortColumn_, search_);
}

void CDeviceListPage::GoToPage(int page) {
    RefreshList(page, toggle_.RefreshAscending(), sortColumn_, search_);
}

void CDeviceListPage::Fill(const std::vector<core::ap_info_stu>& stored,
                           const std::vector<core::ap_info_stu>& found) {
    DeviceGridModel& model = grid_->Model();
    // Grid rows and rowDevices_ are cleared together: RowDevice, IsFoundOnly and Rows need row i
    // to be the same device in both.
    model.RemoveAllRows();
    rowDevices_.clear();
    rowDevices_.reserve(stored.size() + found.size());
    int rowIndex = 0;
    for (const auto& record : stored)
        AppendRow(record, rowIndex++, false);
    for (const auto& record : found)
        AppendRow(record, rowIndex++, true);
    model.SetHeaderChecked(false);
    // The header check and selectAll_ are reset together, so the next click on the check header
    // checks every row.
    selectAll_ = false;
    grid_->viewport()->update();
}

void CDeviceListPage::AppendRow(const core::ap_info_stu& record, int rowIndex, bool foundOnly) {
    DeviceGridModel& model = grid_->Model();
    const auto& settings = Theme().settings;
    const int row = model.AppendRow();
    rowDevices_.push_back(record);
    // Only the stored copy is marked found-only, for IsFoundOnly; the cell texts below are taken
    // from the record as given.
    if (foundOnly)
        rowDevices_.back().ap_status = core::kStatusFoundOnly;
    const QColor unreported = ToQColor(settings.text_unline_color);
    const QColor online = ToQColor(settings.text_online_color);

    for (std::size_t i = 0; i < layout_.columns.size(); ++i) {
        const int column = static_cast<int>(i);
        const core::DeviceField field = layout_.columns[i].field;
        // Found devices leave blank the cells that core::ShownForFoundDevice rejects.
        if (foundOnly && !core::ShownForFoundDevice(field, record))
            continue;
        switch (field) {
            case core::DeviceField::kCheck:
                break;
            case core::DeviceField::kSerial:
                // The serial continues across pages through page_ and PageSize(), so RefreshList
                // sets page_ before it calls Fill.
                model.SetCellText(row, column,
                                  QString::number(core::RowSerial(rowIndex, page_, PageSize())));
                break;
            case core::DeviceField::kPicture:
                model.SetCellImage(row, column, 0);
                break;
            default:
                model.SetCellText(row, column, FromUtf8(core::DeviceFieldText(field, record)));
                break;
        }
        if (foundOnly)
            model.SetCellTextColor(row, column, unreported);
        else if (field == core::DeviceField::kStatus && layout_.status_in_online_color)
            model.SetCellTextColor(row, column, online);
    }
    // The row data is the status, or kStatusFoundOnly for a found device.
    model.SetRowData(row, foundOnly ? static_cast<int>(core::kStatusFoundOnly)
                                    : static_cast<int>(record.ap_status));
}

void CDeviceListPage::ShowCount() {
    countText_->SetText(TrFormat("Online device count:%d", onlineCount_));
    countText_->update();
}

const core::ap_info_stu& CDeviceListPage::RowDevice(int row) const {
    // at() throws std::out_of_range for a row outside the list.
    return rowDevices_.at(static_cast<std::size_t>(row));
}

bool CDeviceListPage::IsFoundOnly(int row) const {
    return RowDevice(row).ap_status == core::kStatusFoundOnly;
}

std::vector<core::DeviceRow> CDeviceListPage::Rows() const {
    const DeviceGridModel& model = grid_->Model();
    std::vector<core::DeviceRow> rows;
    rows.reserve(rowDevices_.size());
    for (std::size_t row = 0; row < rowDevices_.size(); ++row)
        rows.push_back(core::RowOf(rowDevices_[row], model.IsChecked(static_cast<int>(row))));
    return rows;
}

void CDeviceListPage::ClearSearch() {
    // The blocker keeps textChanged from running OnSearchEdited, so no refresh happens here.
    const QSignalBlocker quiet(searchBox_);
    searchBox_->clear();
    search_.clear();
}

void CDeviceListPage::OnGridClicked(int row, int column) {
    if (row == CDeviceGrid::kHeaderRow) {
        OnHeaderClicked(column);
        return;
    }
    // A click in the check column toggles that row without a refresh.
    if (column == grid_->Model().CheckColumn()) {
        grid_->Model().SetChecked(row, !grid_->Model().IsChecked(row));
        return;
    }
    OnCellClicked(row, column);
}

void CDeviceListPage::OnHeaderClicked(int column) {
    if (column < 0 || column >= static_cast<int>(layout_.columns.size()))
        return;
    if (column == grid_->Model().CheckColumn()) {
        // selectAll_ flips on each click of the check header, and every row is set to match it.
        selectAll_ = !selectAll_;
        grid_->Model().SetAllChecked(selectAll_);
        return;
    }
    // A column without a sort key ignores header clicks.
    if (layout_.columns[static_cast<std::size_t>(column)].sort_key == kNoSortKey)
        return;
    // toggle_ chooses the direction, and a new sort always starts again at page 1.
    const bool ascending = toggle_.HeaderClick();
    RefreshList(1, ascending, column, search_);
}

// Does nothing: a click on an ordinary cell ends here.
void CDeviceListPage::OnCellClicked(int, int) {}

void CDeviceListPage::OnSearchEdited(const QString& text) {
    search_ = text;
    RefreshList(1, toggle_.RefreshAscending(), sortColumn_, search_);
}

void CDeviceListPage::OnPageSizeChosen() {
    // A new page size starts again at page 1.
    RefreshList(1, toggle_.RefreshAscending(), sortColumn_, search_);
}

void CDeviceListPage::OnEditEnded() {
    // After every other handler of the edit's end: they still read the rows the operator saw.
    if (heldRefresh_)
        QTimer::singleShot(0, this, &CDeviceListPage::RunHeldRefresh);
}

void CDeviceListPage::RunHeldRefresh() {
    // Does nothing when another refresh has already run or a new edit has begun.
    if (!heldRefresh_ || grid_->IsEditing())
        return;
    // A box about the edit (a name the device would refuse) names the row it puts back.
    if (QApplication::activeModalWidget() != nullptr) {
        // Tries again every 100 ms until no modal box is open.
        QTimer::singleShot(kHeldRefreshRetry, this, &CDeviceListPage::RunHeldRefresh);
        return;
    }
    // Copied first, because RefreshList resets heldRefresh_ while it takes the search text by
    // reference.
    const HeldRefresh held = *heldRefresh_;
    RefreshList(held.page, held.ascending, held.column, held.search);
}

void CDeviceListPage::SetExportFileChooser(ExportFileChooser chooser) {
    exportChooser_ = std::move(chooser);
}

void CDeviceListPage::ExportList() {
    const QString path =
        exportChooser_(this, Tr("Export..."), QDir::home().filePath(QStringLiteral("devices.csv")));
    if (path.isEmpty())
        return;
    // All matching rows, not only the page on show, in the order the list shows them.
    const std::optional<core::DevicePage> all = services_.store.QueryDevices(
        SortKeyOfColumn(sortColumn_), shownAscending_, search_.toStdString(), kWholeList, 1);
    if (!all) {
        ShowBox(this, core::BoxKind::kWarning, Tr("The device list could not be read."));
        return;
    }
    // Built from UTF-16, so a path with non-ASCII characters keeps them.
    const std::filesystem::path file(path.toStdU16String());
    if (!core::WriteDeviceCsvFile(file, all->devices)) {
        ShowBox(this, core::BoxKind::kWarning,
                Tr("The device list could not be written to the file.") + QStringLiteral("\n") +
                    QDir::toNativeSeparators(path));
        return;
    }
    ShowBox(this, core::BoxKind::kPlain, Tr("The device list has been exported."));
}

}  // namespace brelvo::gui
