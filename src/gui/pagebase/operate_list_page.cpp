/*
 * Each row's kPicture cell hands that row's device to the Operate given at construction, and the
 * search button is hidden.
 */
#include "gui/pagebase/operate_list_page.h"

#include <utility>

#include "gui/controls/ct_button_picture.h"

namespace brelvo::gui {

COperateListPage::COperateListPage(PageServices& services, ListPageLayout layout, Operate operate,
                                   QWidget* parent)
    : CDeviceListPage(services, std::move(layout), parent), operate_(std::move(operate)) {
    SearchButton().hide();
}

// Clicks on other columns, and all clicks when Operate is empty, do nothing.
void COperateListPage::OnCellClicked(int row, int column) {
    if (FieldOf(column) == core::DeviceField::kPicture && operate_)
        operate_(RowDevice(row));
}

}  // namespace brelvo::gui
