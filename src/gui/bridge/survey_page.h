// The first page of the bridge wizard: the device is asked which access points it hears (a
// site survey) when the page opens and on its scan button; once its last packet arrived, or
// after 30 seconds, the access points are listed strongest first with their signal pictures.
// Ticking one row lets the wizard go on.
#pragma once

#include <QTimer>

#include <atomic>
#include <optional>
#include <vector>

#include "core/protocol/device_record.h"
#include "core/rules/wireless/site_survey.h"
#include "gui/controls/ct_dialog.h"
#include "gui/pagebase/page_contract.h"
#include "gui/pagebase/page_worker.h"

namespace brelvo::gui {

class CDeviceGrid;
class CTButtonPicture;
class CTPicture;
class CTStatic;

class CBridgeSearcgAPDlg : public CTDialog {
    Q_OBJECT

public:
    static constexpr int kRowHeight = 30;

    // The survey goes to `target`; the page does not start it before StartScan.
    CBridgeSearcgAPDlg(PageServices& services, const core::device_target& target, QWidget* parent);
    ~CBridgeSearcgAPDlg() override;

    bool IsScanning() const { return clock_.running(); }
    // The access point of the ticked row as the survey table holds it; nothing when no row is
    // ticked.
    std::optional<core::config_otherwl_basic> SelectedAccessPoint() const;
    // Whether the wizard may go on.
    bool NextAllowed() const { return selection_.next_enabled(); }

    CDeviceGrid& Grid() const { return *grid_; }
    CTButtonPicture& ScanButton() const { return *scanButton_; }
    CTStatic& ScanningText() const { return *scanningText_; }
    CTPicture& WaitAnimation() const { return *waitAnimation_; }
    const QTimer& ScanTimer() const { return scanTimer_; }
    const core::SurveySort& Sort() const { return sort_; }

signals:
    // The wizard's Next button follows this.
    void NextAllowedChanged(bool allowed);

public slots:
    // Empties the list and asks the device again; a scan that still runs starts over.
    void StartScan();
    // Timer 1000, every second while a scan runs.
    void OnScanTick();
    // The wizard closed: no list to fill any more.
    void StopScan();

private:
    void BuildLayout();
    void ConfigureGrid();
    void EndScan();
    void Fill();
    void OnGridClicked(int row, int column);
    void SetNextAllowed(bool allowed);

    PageServices& services_;
    core::device_target target_;
    core::SurveySort sort_;
    core::SurveySelection selection_;
    core::SurveyScanClock clock_;
    QTimer scanTimer_;
    // The access point of each row, in row order.
    std::vector<core::config_otherwl_basic> rows_;
    // Set by the survey worker once request 6 is out: until then the engine's survey-complete
    // flag may still be that of an earlier survey.
    std::atomic<bool> requestSent_{false};

    CTStatic* title_ = nullptr;
    CTButtonPicture* scanButton_ = nullptr;
    CDeviceGrid* grid_ = nullptr;
    CTPicture* waitAnimation_ = nullptr;
    CTStatic* scanningText_ = nullptr;

    // Last, so that it is stopped before what it reads goes away.
    PageWorker surveyWorker_;
};

}  // namespace brelvo::gui
