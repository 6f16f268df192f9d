// A device list whose rows each end in an Operate picture: a click on it acts on that row's
// device. The management page opens the device's configuration there, the bridge page its
// bridge wizard; they differ only in their columns, their picture and that action.
#pragma once

#include <functional>

#include "core/protocol/device_record.h"
#include "gui/pagebase/device_list_page.h"

namespace brelvo::gui {

class COperateListPage : public CDeviceListPage {
    Q_OBJECT

public:
    using Operate = std::function<void(const core::ap_info_stu& device)>;

    // The page has a search box but no search of the network.
    COperateListPage(PageServices& services, ListPageLayout layout, Operate operate,
                     QWidget* parent);

protected:
    void OnCellClicked(int row, int column) override;

private:
    Operate operate_;
};

}  // namespace brelvo::gui
