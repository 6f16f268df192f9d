// The upgrade dialog: the model to upgrade among the ticked devices' models, the image file
// (".bin" or ".BIN"), the confirmation, and then the run with its two progress phases while the
// Status column of the page behind follows the devices every second. The run itself is the
// operations layer's UpgradeJob; this dialog only reads its controls into an order, ticks the
// job once a second and shows what the job reports.
#pragma once

#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/operations/file_server_control.h"
#include "core/operations/upgrade_job.h"
#include "core/protocol/device_record.h"
#include "gui/controls/ct_dialog.h"
#include "gui/pagebase/page_contract.h"

class QComboBox;
class QProgressBar;

namespace brelvo::gui {

class CTButtonPicture;
class CTEdit;
class CTStatic;

class CUpgradeConfigDlg : public CTDialog, private core::UpgradeView {
    Q_OBJECT

public:
    // Shows a device's status in the page's Status column.
    using StatusMirror = std::function<void(const QString& mac, uint32_t status)>;

    static constexpr int kWidth = 480;
    static constexpr int kHeight = 270;

    CUpgradeConfigDlg(PageServices& services, std::vector<core::device_target> targets,
                      core::FileServerControl& fileServer, StatusMirror mirror, QWidget* parent);
    // Whatever way the dialog ends, the file server is stopped.
    ~CUpgradeConfigDlg() override;

    // The run then moves only when RunTick is called: tests drive it by a clock of their own.
    void SetManualTicks(bool manual) { manualTicks_ = manual; }

    QComboBox& TypeBox() const { return *typeBox_; }
    CTEdit& PathBox() const { return *pathBox_; }
    CTButtonPicture& ScanButton() const { return *scan_; }
    CTButtonPicture& UpgradeButton() const { return *upgrade_; }
    CTButtonPicture& CloseButton() const { return *close_; }
    CTStatic& ProgressLabel() const { return *progressLabel_; }
    QProgressBar& Progress() const { return *progress_; }
    const QTimer& RunTimer() const { return runTimer_; }
    // The run, once the operator confirmed.
    const core::UpgradeJob* Job() const { return job_.get(); }

public slots:
    // Scan: the file dialog; a chosen file goes into the path box.
    void OnScan();
    // Upgrade: the path rule, the confirmation, then the run.
    void OnUpgrade();
    // One second of the run.
    void RunTick();

protected:
    // Every way out (the close button, the end of the run) ends the run and stops the server.
    void done(int result) override;

private:
    void ShowProgress(const core::UpgradeProgress& progress) override;
    void ShowDeviceStatus(std::string_view mac, uint32_t status) override;
    void SetRunning(bool running) override;
    void ShowFileServerProblem(const core::FileServerProblem& problem) override;
    void Close() override;

    void ShowProgressLabel();

    PageServices& services_;
    std::vector<core::device_target> targets_;
    core::FileServerControl& fileServer_;
    StatusMirror mirror_;
    bool manualTicks_ = false;
    QTimer runTimer_;
    std::unique_ptr<core::UpgradeJob> job_;
    QString phaseLabel_;
    QString problemText_;

    CTStatic* typeLabel_ = nullptr;
    QComboBox* typeBox_ = nullptr;
    CTStatic* fileLabel_ = nullptr;
    CTEdit* pathBox_ = nullptr;
    CTButtonPicture* scan_ = nullptr;
    CTButtonPicture* upgrade_ = nullptr;
    CTButtonPicture* close_ = nullptr;
    CTStatic* progressLabel_ = nullptr;
    QProgressBar* progress_ = nullptr;
};

// The file server problem in the operator's language.
QString FileServerProblemText(const core::FileServerProblem& problem);

}  // namespace brelvo::gui
