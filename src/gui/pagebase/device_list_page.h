// The one list page that every device list of the page host is built on: the status,
// management, bridge, reboot, restore and upgrade pages. It queries the store for one page of
// devices, fills the grid, keeps the device each row shows, the sort column and direction, the
// page and the search text, and wires the search box, the page-size box, the refresh button and
// the pager. Each page only declares its columns in one table and adds its own buttons and
// clicks.
#pragma once

#include <QString>
#include <QTimer>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "core/protocol/device_record.h"
#include "core/rules/batch_selection.h"
#include "core/rules/device_list.h"
#include "gui/controls/ct_dialog.h"
#include "gui/pagebase/page_contract.h"

class QAction;
class QComboBox;
class QHBoxLayout;

namespace brelvo::gui {

class CDeviceGrid;
class CTButtonPicture;
class CTEdit;
class CTMultiPages;
class CTPicture;
class CTStatic;

// A header that does nothing when clicked; as a refresh's column it orders by address.
inline constexpr int kNoSortKey = -1;

// One column of a list page. A page's table of these is the only place its columns are
// declared: everything else finds a column by its field.
struct ListColumn {
    const char* title;  // the English text, translated when the grid is set up
    int width;          // pixels
    core::DeviceField field;
    int sort_key = kNoSortKey;  // the store's sort key (core::DeviceSortKey)
    // The mouse cursor becomes a hand over its cells (the header always gets it).
    bool hand_cursor = false;
};

// Asks where the exported list goes: the file's path, or an empty text when the operator
// cancelled. Tests put one in that answers without a dialog.
using ExportFileChooser =
    std::function<QString(QWidget* parent, const QString& caption, const QString& suggestedPath)>;

struct ListPageLayout {
    PageId id;
    std::vector<ListColumn> columns;
    // The column the page opens sorted by.
    core::DeviceField initial_sort;
    // The picture of the kPicture column (web, write or bridge picture).
    std::filesystem::path picture;
    // The Status column in "TextOnlineColor" rather than "GridTextColor".
    bool status_in_online_color = false;
    // The status list fills the free rows of its last page with devices that have answered a
    // search but not reported yet.
    bool lists_found_devices = false;
};

class CDeviceListPage : public CTDialog, public DeviceListPage {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 48;
    static constexpr int kPageWidth = 1070;
    static constexpr int kPageHeight = 600;

    CDeviceListPage(PageServices& services, ListPageLayout layout, QWidget* parent);
    ~CDeviceListPage() override;

    // Shows `page` of the devices matching `search`, ordered by `column`.
    void RefreshList(int page, bool ascending, int column, const QString& search);
    void RefreshCurrentPage() override;
    void GoToPage(int page) override;

    int CurrentPage() const { return page_; }
    int PageCount() const { return pageCount_; }
    int SortColumn() const { return sortColumn_; }
    // The direction the next refresh uses.
    bool SortAscending() const { return toggle_.RefreshAscending(); }
    const QString& SearchText() const { return search_; }
    int PageSize() const;
    int OnlineCount() const { return onlineCount_; }
    const ListPageLayout& Layout() const { return layout_; }
    // The column of a field, or -1 when the page has none.
    int ColumnOf(core::DeviceField field) const;
    // The field a column shows; kCheck for a column outside the table.
    core::DeviceField FieldOf(int column) const;
    // The store's sort key a refresh by this column uses.
    int SortKeyOfColumn(int column) const;

    CDeviceGrid& Grid() const { return *grid_; }
    CTEdit& SearchBox() const { return *searchBox_; }
    QComboBox& PageSizeBox() const { return *pageSizeBox_; }
    CTMultiPages& Pager() const { return *pager_; }
    CTStatic& CountText() const { return *countText_; }
    CTButtonPicture& RefreshButton() const { return *refreshButton_; }
    // First of the action buttons; hidden on the pages that have no search.
    CTButtonPicture& SearchButton() const { return *searchButton_; }

    // "Export...", in the grid's context menu: every stored device that matches the search
    // text, in the order of the list, into a CSV file the operator chooses.
    QAction& ExportAction() const { return *exportAction_; }
    void SetExportFileChooser(ExportFileChooser chooser);
    void ExportList();

    // The device a data row shows, as the store (or, for a found-only row, the engine) gave it.
    const core::ap_info_stu& RowDevice(int row) const;
    // Whether the row shows a device that answered a search but has not reported yet.
    bool IsFoundOnly(int row) const;
    // Every data row with its tick and its device, top to bottom, for the actions.
    std::vector<core::DeviceRow> Rows() const;

protected:
    PageServices& Services() const { return services_; }
    const core::Theme& Theme() const { return services_.theme; }

    // A picture button in the row of action buttons, after those added before.
    CTButtonPicture* AddActionButton(const char* caption);
    // Another widget after the action buttons added so far.
    void AddToActionRow(QWidget* widget);

    // Empties the search box and the search text without a refresh of its own.
    void ClearSearch();

    // A click on a data cell other than the check box.
    virtual void OnCellClicked(int row, int column);

private:
    void BuildLayout();
    void ConfigureGrid();
    void Fill(const std::vector<core::ap_info_stu>& stored,
              const std::vector<core::ap_info_stu>& found);
    void AppendRow(const core::ap_info_stu& record, int rowIndex, bool foundOnly);
    void ShowCount();
    void OnGridClicked(int row, int column);
    void OnHeaderClicked(int column);
    void OnSearchEdited(const QString& text);
    void OnPageSizeChosen();
    void OnEditEnded();
    void RunHeldRefresh();

    PageServices& services_;
    ListPageLayout layout_;
    core::SortToggle toggle_;
    // The direction the list on show is sorted in.
    bool shownAscending_ = false;
    int sortColumn_;
    int page_ = 1;
    int pageCount_ = 0;
    int onlineCount_ = 0;
    QString search_;
    bool selectAll_ = false;
    // The device of each data row, in row order.
    std::vector<core::ap_info_stu> rowDevices_;
    // A refresh asked for while a cell was being edited waits for the editor to close, so
    // that refilling the grid does not throw away what the operator is typing.
    struct HeldRefresh {
        int page;
        bool ascending;
        int column;
        QString search;
    };
    std::optional<HeldRefresh> heldRefresh_;
    ExportFileChooser exportChooser_;
    QAction* exportAction_ = nullptr;

    // Children of the page.
    QHBoxLayout* actionRow_ = nullptr;
    int actionCount_ = 0;
    CTButtonPicture* searchButton_ = nullptr;
    CTPicture* searchLeft_ = nullptr;
    CTEdit* searchBox_ = nullptr;
    CTPicture* searchRight_ = nullptr;
    CDeviceGrid* grid_ = nullptr;
    CTPicture* line_ = nullptr;
    CTStatic* pageSizeLabel_ = nullptr;
    QComboBox* pageSizeBox_ = nullptr;
    CTButtonPicture* refreshButton_ = nullptr;
    CTStatic* countText_ = nullptr;
    CTMultiPages* pager_ = nullptr;
};

// The page-size choices of every list page; the second is selected at start.
inline constexpr int kPageSizes[] = {15, 30, 50, 100};

}  // namespace brelvo::gui
