// The bridge page: the stored devices with their bridge status, each with an Operate picture
// that starts the bridge wizard for that device, or says why it cannot while the device's mode
// switch stands at the access point position.
#pragma once

#include <QTimer>

#include <memory>

#include "gui/pagebase/operate_list_page.h"

namespace brelvo::gui {

class CBridgeConfigDlg;

class CBridgeDlg : public COperateListPage {
    Q_OBJECT

public:
    CBridgeDlg(PageServices& services, QWidget* parent);
    ~CBridgeDlg() override;

    // The wizard of the last Operate click; it outlives its window until the next click, so
    // that the request it sends keeps its data. Nothing before the first wizard.
    CBridgeConfigDlg* Wizard() const { return wizard_.get(); }
    const QTimer& RefreshTimer() const { return refreshTimer_; }

public slots:
    // Timer 1000: the one refresh two seconds after the wizard or the message closed.
    void OnRefreshTimer();

protected:
    // The Operate cell of a row: the wizard, run modally, for a device whose mode switch is off
    // or at the station position; the mode-switch message for any other.
    virtual void OpenWizard(const core::ap_info_stu& device);

private:
    QTimer refreshTimer_;
    std::unique_ptr<CBridgeConfigDlg> wizard_;
};

}  // namespace brelvo::gui
