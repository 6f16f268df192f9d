// The upgrade page: the stored devices with their versions and upgrade status; the ticked
// devices (at most ten) are upgraded from one firmware image in the upgrade dialog.
#pragma once

#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>

#include "core/operations/file_server_control.h"
#include "gui/pagebase/device_list_page.h"

namespace brelvo::gui {

class CUpgradeConfigDlg;

class CUpgradeDlg : public CDeviceListPage {
    Q_OBJECT

public:
    CUpgradeDlg(PageServices& services, QWidget* parent);
    ~CUpgradeDlg() override;

    CTButtonPicture& UpgradeButton() const { return *upgrade_; }
    const QTimer& RefreshTimer() const { return refreshTimer_; }
    // The upgrade dialog while it is open.
    CUpgradeConfigDlg* OpenDialog() const { return openDialog_; }

    // The Status cell of the first row showing this device: the status's text.
    void SetDeviceStatusText(const QString& mac, uint32_t status);

    // Tests put a file server of their own in place of the program in "service", and drive the
    // dialog's run by their own clock.
    void UseFileServer(core::FileServerControl& fileServer) { fileServer_ = &fileServer; }
    void SetManualTicks(bool manual) { manualTicks_ = manual; }

public slots:
    // Between one and ten ticked devices open the upgrade dialog; afterwards the page searches
    // and refreshes its list a second later.
    void OnUpgradeButton();

private:
    CTButtonPicture* upgrade_ = nullptr;
    // Timer 1000: the one refresh a second after the dialog.
    QTimer refreshTimer_;
    std::unique_ptr<core::FileServerControl> serviceFileServer_;
    core::FileServerControl* fileServer_ = nullptr;
    bool manualTicks_ = false;
    CUpgradeConfigDlg* openDialog_ = nullptr;
};

}  // namespace brelvo::gui
