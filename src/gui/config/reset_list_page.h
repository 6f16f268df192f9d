// The reboot and restore pages: the stored devices with a check column and a Status column,
// and one action button for every ticked device. After the confirmation a worker sends the
// request (devices with a bridged station first), the wait pop-up runs its minute with its
// searches, and meanwhile the Status cell of every selected device follows the store.
#pragma once

#include <QTimer>

#include <vector>

#include "core/protocol/device_record.h"
#include "core/rules/reset_actions.h"
#include "gui/pagebase/device_list_page.h"
#include "gui/pagebase/page_worker.h"

namespace brelvo::gui {

class CResetListPage : public CDeviceListPage {
    Q_OBJECT

public:
    ~CResetListPage() override;

    core::ResetKind Kind() const { return kind_; }
    CTButtonPicture& ActionButton() const { return *action_; }
    // Timer 1000 (the Status cells while the wait pop-up runs) and timer 2000 (the refresh a
    // second after it closed).
    const QTimer& StatusTimer() const { return statusTimer_; }
    const QTimer& RefreshTimer() const { return refreshTimer_; }
    // The devices of the last confirmed press, in row order.
    const std::vector<core::device_target>& Selection() const { return selection_; }

    // Waits until the worker has sent all it had to send.
    void WaitForWorker();

public slots:
    // Button 1001: the ticked devices, the confirmation, the worker and the wait.
    void OnActionButton();
    // Timer 1000, every second while the wait pop-up is open.
    void OnStatusTick();
    // Timer 2000: the one refresh a second after the wait pop-up closed.
    void OnRefreshTimer();

protected:
    CResetListPage(PageServices& services, core::ResetKind kind, QWidget* parent);

private:
    void StartWorker();

    core::ResetKind kind_;
    CTButtonPicture* action_ = nullptr;
    QTimer statusTimer_;
    QTimer refreshTimer_;
    std::vector<core::device_target> selection_;
    // Last, so that it is stopped before anything it was started from goes away.
    PageWorker worker_;
};

}  // namespace brelvo::gui
