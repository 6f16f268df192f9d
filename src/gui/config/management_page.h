// The management page: the stored devices a page at a time, each with an Operate picture that
// opens the configuration dialog of that one device.
#pragma once

#include "gui/pagebase/operate_list_page.h"

namespace brelvo::gui {

class CManagementDlg : public COperateListPage {
    Q_OBJECT

public:
    CManagementDlg(PageServices& services, QWidget* parent);

protected:
    // The Operate cell of a row: the configuration dialog of that device is opened here once
    // it exists; until then the click shows nothing.
    virtual void OpenConfiguration(const core::ap_info_stu& device);
};

}  // namespace brelvo::gui
