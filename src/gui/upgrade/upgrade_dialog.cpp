/*
 * Builds the upgrade dialog and serves as the view of the upgrade job. The constructor lays out
 * the type box, the read-only path box with its Scan button, and a phase label and progress bar
 * that stay hidden until a run starts. OnUpgrade checks the path and asks for confirmation. It
 * then packs the targets, the chosen type code and the path into an order, creates the job with
 * this dialog as its view and starts it. Unless manual ticks are set, the run timer then calls the
 * job's Tick. The job reports back through the private view overrides. These move the bar, set the
 * label, switch the buttons, mirror statuses to the page and close the dialog through a queued
 * accept.
 */
#include "gui/upgrade/upgrade_dialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QProgressBar>

#include <filesystem>
#include <utility>

#include "core/rules/upgrade_setup.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/message_boxes.h"
#include "gui/pagebase/page_look.h"
#include "gui/pagebase/popup_frame.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

constexpr int kLeft = 28;
constexpr int kLabelWidth = 90;
constexpr int kRowHeight = 26;
constexpr int kTypeTop = 56;
constexpr int kFileTop = 96;
// The label grows upwards from the bar: the phase, and under it a file server problem, which
// may take two lines.
constexpr int kProgressLabelTop = 126;
// 126 + 52 = 178 ends two pixels above the bar at 180, so the bottom-aligned text sits directly
// over the bar.
constexpr int kProgressLabelHeight = 52;
constexpr int kProgressTop = 180;
constexpr int kScanWidth = 70;

}  // namespace

// Only the settings and start failures have fixed texts. Not-running, and any kind outside the
// switch, fall through to the generic text. The reason is appended after a colon only when it is
// non-empty, and it is itself passed through Tr.
QString FileServerProblemText(const core::FileServerProblem& problem) {
    using Kind = core::FileServerProblem::Kind;
    switch (problem.kind) {
        case Kind::kSettingsNotWritten:
            return Tr("The file server's settings cannot be written");
        case Kind::kNotStarted:
            return Tr("The file server cannot be started");
        case Kind::kNotRunning:
            break;
    }
    const QString text = Tr("The file server is not running");
    if (problem.reason.empty())
        return text;
    return text + ": " + Tr(QString::fromStdString(problem.reason));
}

CUpgradeConfigDlg::CUpgradeConfigDlg(PageServices& services,
                                     std::vector<core::device_target> targets,
                                     core::FileServerControl& fileServer, StatusMirror mirror,
                                     QWidget* parent)
    : CTDialog(parent, Kind::PopUp),
      services_(services),
      targets_(std::move(targets)),
      fileServer_(fileServer),
      mirror_(std::move(mirror)) {
    const core::Theme& theme = services_.theme;
    const PopupFrame frame =
        BuildPopupFrame(*this, theme, services_.skin, Tr("Device upgrade"), kWidth, kHeight);
    close_ = frame.close;
    // The dialog has a single action button, centred where Save and Cancel sit elsewhere.
    upgrade_ = frame.save;
    upgrade_->SetCaption(Tr("Upgrade"));
    // Only x changes, and y stays where the frame put it: a 100 px wide button lands at (480 -
    // 100) / 2 = 190.
    upgrade_->move((kWidth - upgrade_->width()) / 2, upgrade_->y());
    frame.cancel->hide();

    const QColor textColor = ToQColor(theme.settings.static_font_text_color);
    typeLabel_ = MakeChild<CTStatic>(this);
    StyleStatic(*typeLabel_, theme, textColor);
    typeLabel_->SetText(Tr("Type"));
    typeLabel_->setGeometry(kLeft, kTypeTop, kLabelWidth, kRowHeight);
    typeBox_ = MakeChild<QComboBox>(this);
    typeBox_->setGeometry(kLeft + kLabelWidth, kTypeTop, 200, kRowHeight);
    // Each entry shows its text and keeps its code as the item's data. OnUpgrade reads that data
    // back as the order's type.
    for (const core::UpgradeTypeEntry& entry : core::UpgradeTypeEntries(targets_))
        typeBox_->addItem(QString::fromStdString(entry.text), entry.code);
    typeBox_->setCurrentIndex(0);

    fileLabel_ = MakeChild<CTStatic>(this);
    StyleStatic(*fileLabel_, theme, textColor);
    fileLabel_->SetText(Tr("ChooseFile"));
    fileLabel_->setGeometry(kLeft, kFileTop, kLabelWidth, kRowHeight);
    pathBox_ = MakeChild<CTEdit>(this);
    pathBox_->setReadOnly(true);
    // 480 - 56 - 90 - 70 - 8 = 256. The box spans 118..374, leaving 8 px before Scan at 480 - 28 -
    // 70 = 382.
    const int pathWidth = kWidth - 2 * kLeft - kLabelWidth - kScanWidth - 8;
    pathBox_->setGeometry(kLeft + kLabelWidth, kFileTop, pathWidth, kRowHeight);
    scan_ = MakePictureButton(this, theme, ToQString(services_.skin.btn_config), Tr("Scan"));
    // One pixel above the row and two pixels taller: y = 95, height = 28.
    scan_->setGeometry(kWidth - kLeft - kScanWidth, kFileTop - 1, kScanWidth, kRowHeight + 2);

    progressLabel_ = MakeChild<CTStatic>(this);
    StyleStatic(*progressLabel_, theme, textColor);
    progressLabel_->setGeometry(kLeft, kProgressLabelTop, kWidth - 2 * kLeft, kProgressLabelHeight);
    progressLabel_->setWordWrap(true);
    progressLabel_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    progressLabel_->hide();
    progress_ = MakeChild<QProgressBar>(this);
    progress_->setGeometry(kLeft, kProgressTop, kWidth - 2 * kLeft, 16);
    progress_->setTextVisible(false);
    // This range applies only until the job's first progress report, which sets its own maximum.
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->hide();

    runTimer_.setInterval(core::UpgradeRun::kTickPeriod);
    connect(&runTimer_, &QTimer::timeout, this, &CUpgradeConfigDlg::RunTick);
    connect(scan_, &QAbstractButton::clicked, this, &CUpgradeConfigDlg::OnScan);
    connect(upgrade_, &QAbstractButton::clicked, this, &CUpgradeConfigDlg::OnUpgrade);
}

CUpgradeConfigDlg::~CUpgradeConfigDlg() {
    runTimer_.stop();
    // The job stops the file server as it goes.
    job_.reset();
}

void CUpgradeConfigDlg::OnScan() {
    QFileDialog chooser(this, QString(), QString(),
                        Tr("Files (*.bin)") + ";;" + Tr("All files (*.*)"));
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    // A cancelled chooser, or one with no selection, leaves the path box as it was.
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    pathBox_->setText(chooser.selectedFiles().front());
}

void CUpgradeConfigDlg::OnUpgrade() {
    const QString path = pathBox_->text();
    // The result converts to true only on failure. The failure is then shown and no job is
    // created.
    if (const core::RuleResult failure = core::CheckUpgradePath(path.toStdU16String())) {
        ShowRuleFailure(this, *failure);
        return;
    }
    // The confirmation text is built with an explicit length, since the core hands it over as a
    // string view. Declining returns before any job exists.
    if (!ShowBox(this, core::BoxKind::kConfirm,
                 Tr(QString::fromUtf8(core::kUpgradeConfirmation.data(),
                                      static_cast<qsizetype>(core::kUpgradeConfirmation.size())))))
        return;
    core::UpgradeOrder order;
    order.targets = targets_;
    // This is the code stored as item data when the box was filled, narrowed to 16 bits.
    order.type = static_cast<uint16_t>(typeBox_->currentData().toUInt());
    order.image = std::filesystem::path(path.toStdString());
    // UpgradeView is a private base, so this conversion compiles only inside the class's own
    // members.
    core::UpgradeView& view = *this;
    // Assigning destroys any job left from an earlier run before the new one takes its place.
    job_ = std::make_unique<core::UpgradeJob>(services_.engine, services_.store, fileServer_, view,
                                              std::move(order));
    // Cleared so that a file server problem from an earlier run does not appear under the new
    // phase.
    problemText_.clear();
    progress_->show();
    job_->Start();
    // With manual ticks, the job moves only when RunTick is called from outside.
    if (!manualTicks_)
        runTimer_.start();
}

void CUpgradeConfigDlg::RunTick() {
    // Before a confirmed run, job_ is null and the tick does nothing.
    if (job_)
        job_->Tick();
}

// Every accept or reject passes through here. The timer is stopped first, so no further tick
// reaches the job after it has been stopped.
void CUpgradeConfigDlg::done(int result) {
    runTimer_.stop();
    if (job_)
        job_->Stop();
    CTDialog::done(result);
}

void CUpgradeConfigDlg::ShowProgress(const core::UpgradeProgress& progress) {
    // The range comes from each report: maximum 200 with position 50 fills a quarter of the bar.
    progress_->setRange(0, progress.maximum);
    progress_->setValue(progress.position);
    const QString label = QString::fromStdString(progress.label);
    // The text is re-set only when the phase changes or the label is still hidden. Repeated
    // reports of the same phase only move the bar, and the first report always reveals the label.
    if (label != phaseLabel_ || progressLabel_->isHidden()) {
        phaseLabel_ = label;
        ShowProgressLabel();
    }
}

void CUpgradeConfigDlg::ShowDeviceStatus(std::string_view mac, uint32_t status) {
    // Without a mirror, the status goes nowhere. The MAC is converted with its length because a
    // string_view need not be terminated.
    if (mirror_)
        mirror_(QString::fromUtf8(mac.data(), static_cast<qsizetype>(mac.size())), status);
}

void CUpgradeConfigDlg::SetRunning(bool running) {
    // While a run is on, Scan is disabled and Upgrade is hidden, so a second run cannot start from
    // this dialog.
    scan_->setEnabled(!running);
    upgrade_->setVisible(!running);
}

void CUpgradeConfigDlg::ShowFileServerProblem(const core::FileServerProblem& problem) {
    problemText_ = FileServerProblemText(problem);
    ShowProgressLabel();
}

void CUpgradeConfigDlg::ShowProgressLabel() {
    // Shows the phase alone, or the phase and then the problem on the next line; the bottom
    // alignment keeps the last line against the bar.
    progressLabel_->SetText(problemText_.isEmpty() ? phaseLabel_
                                                   : phaseLabel_ + "\n" + problemText_);
    progressLabel_->show();
    // repaint draws at once, whereas update only schedules a paint for the event loop.
    progressLabel_->repaint();
}

void CUpgradeConfigDlg::Close() {
    // Called from inside the run's tick: the dialog ends once the tick has returned.
    QMetaObject::invokeMethod(
        this, [this] { accept(); }, Qt::QueuedConnection);
}

}  // namespace brelvo::gui
