/*
 * Lists the computer's network adapters in a four-column grid, with a count above it and a line
 * below it. The list is loaded from the engine when the page is built and then again on a
 * repeating timer. Each time, FillAdapters clears every row and rebuilds the list from scratch, so
 * adapters that appeared or vanished show up at the next tick.
 */
#include "gui/config/adapter_page.h"

#include <QVBoxLayout>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "core/protocol/address_text.h"
#include "core/rules/address_list_text.h"
#include "gui/controls/ct_picture.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/device_grid.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/device_list_page.h"
#include "gui/pagebase/page_look.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

// QTimer::setInterval takes this std::chrono duration directly.
constexpr std::chrono::seconds kRefreshPeriod{5};
// Rows as high as the status list's, so the two grids look alike.
constexpr int kRowHeight = CDeviceListPage::kRowHeight;

}  // namespace

CSystemToolDlg::CSystemToolDlg(PageServices& services, QWidget* parent)
    : CTDialog(parent, Kind::Page), services_(services) {
    const auto& settings = services_.theme.settings;
    SetFillColor(ToQColor(settings.child_bk_color));
    SetFillBackground(true);
    resize(CDeviceListPage::kPageWidth, CDeviceListPage::kPageHeight);

    auto* outer = MakeChild<QVBoxLayout>(this);
    outer->setContentsMargins(12, 10, 12, 8);
    outer->setSpacing(8);
    countText_ = MakeChild<CTStatic>(this);
    StyleStatic(*countText_, services_.theme, ToQColor(settings.static_text_number_color));
    countText_->setFixedHeight(28);
    outer->addWidget(countText_);

    grid_ = MakeChild<CDeviceGrid>(this);
    StyleGrid(*grid_, services_.theme, kRowHeight);
    // The widths are in pixels, and their order must follow the Column enum, because cells are
    // addressed by kId to kIp; the std::array of kColumnCount makes a wrong number of columns fail
    // to compile.
    const std::array<GridColumn, kColumnCount> columns{{
        {Tr("ID"), 60},
        {Tr("Description"), 400},
        {Tr("MAC"), 140},
        {Tr("IP"), 400},
    }};
    grid_->SetColumns(columns);
    // An empty column set, so no cell of this grid shows the hand cursor.
    grid_->SetHandCursorColumns({}, false);
    // Stretch factor 1 gives the grid all the height the count text, line and spacing leave.
    outer->addWidget(grid_, 1);

    line_ = MakeChild<CTPicture>(this);
    line_->SetPicture(ToQString(services_.skin.line));
    line_->SetStretch(true);
    line_->setFixedHeight(1);
    outer->addWidget(line_);
    outer->addSpacing(30);

    // Shows zero at first; the FillAdapters call just after it writes the real count at once.
    countText_->SetText(TrFormat("Adapter count:%d", 0));
    FillAdapters();
    refreshTimer_.setInterval(kRefreshPeriod);
    connect(&refreshTimer_, &QTimer::timeout, this, &CSystemToolDlg::FillAdapters);
    // Started after the first fill, so the first refresh comes five seconds after the page opens.
    refreshTimer_.start();
}

void CSystemToolDlg::FillAdapters() {
    const std::vector<core::LocalAdapter> adapters = services_.engine.GetAdapters();
    DeviceGridModel& model = grid_->Model();
    model.RemoveAllRows();
    // Ids are counted afresh on every refresh, starting at 1; with three adapters a removed second
    // one makes the third show 2 next time, so the id is not a stable key.
    int number = 0;
    for (const auto& adapter : adapters) {
        std::vector<std::string> addresses;
        addresses.reserve(adapter.addresses.size());
        // Only each address's text is kept, and JoinAddressTexts puts all of them in the single IP
        // cell.
        for (const auto& address : adapter.addresses)
            addresses.push_back(address.address);
        const int row = model.AppendRow();
        model.SetCellText(row, kId, QString::number(++number));
        model.SetCellText(row, kDescription, QString::fromStdString(adapter.description));
        model.SetCellText(row, kMac, QString::fromStdString(core::MacBytesToText(adapter.mac)));
        model.SetCellText(row, kIp, QString::fromStdString(core::JoinAddressTexts(addresses)));
    }
    // The count equals the last id given out, or 0 when the engine reports no adapters.
    countText_->SetText(TrFormat("Adapter count:%d", static_cast<long long>(adapters.size())));
}

}  // namespace brelvo::gui
