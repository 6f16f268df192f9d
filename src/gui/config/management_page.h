// The management page: the stored devices a page at a time, each with an Operate picture that
// opens the configuration dialog of that one device.
#pragma once

#include <QTimer>

#include "core/operations/configure_job.h"
#include "gui/pagebase/operate_list_page.h"
#include "gui/pagebase/page_worker.h"

namespace brelvo::gui {

class CManagementDlg : public COperateListPage {
    Q_OBJECT

public:
    CManagementDlg(PageServices& services, QWidget* parent);
    ~CManagementDlg() override;

    // The refresh two seconds after the configuration dialog closed (window timer 1000).
    const QTimer& RefreshAfterDialogTimer() const { return refreshAfterDialog_; }
    // Waits until the last save has sent its requests.
    void WaitForSave() { saveWorker_.Join(); }

public slots:
    void OnRefreshAfterDialog();

protected:
    // The Operate cell of a row: the configuration dialog of that device, run modally; the
    // host's periodic refresh pauses meanwhile, and the list is read again a little after it
    // closed, whatever was done in it.
    virtual void OpenConfiguration(const core::ap_info_stu& device);

private:
    void StartSave(core::ConfigureJob job);

    QTimer refreshAfterDialog_;
    PageWorker saveWorker_;
};

}  // namespace brelvo::gui
