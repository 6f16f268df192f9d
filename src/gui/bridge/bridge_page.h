// The bridge page: the stored devices with their bridge status, each with an Operate picture
// that starts the bridge wizard for that device.
#pragma once

#include "gui/pagebase/operate_list_page.h"

namespace brelvo::gui {

class CBridgeDlg : public COperateListPage {
    Q_OBJECT

public:
    CBridgeDlg(PageServices& services, QWidget* parent);

protected:
    // The Operate cell of a row: the bridge wizard is started here once it exists; until then
    // the click shows nothing.
    virtual void OpenWizard(const core::ap_info_stu& device);
};

}  // namespace brelvo::gui
