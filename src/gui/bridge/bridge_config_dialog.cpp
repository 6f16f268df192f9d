/*
 * The bridge wizard's window: a fixed-size frame with a title bar, a close picture and a Back/Next
 * row, and four pages stacked in one rectangle below the title bar. ShowStep shows only the page
 * that matches flow_'s step. OnNext has the current page check and collect its fields, passes
 * whether they were accepted to flow_.Next, and acts on the outcome: it presets the next page,
 * keeps the collected block, or saves. Save plans the request from target_, wireless_ and ip_,
 * hands it to sendWorker_ and closes the window at once. The worker posts answered_ back to the
 * window's thread only when the device acknowledged or refused the request.
 */
#include "gui/bridge/bridge_config_dialog.h"

#include <QMetaObject>
#include <QWidget>

#include <chrono>
#include <optional>
#include <utility>

#include "core/operations/bridge_job.h"
#include "gui/bridge/addressing_page.h"
#include "gui/bridge/bridge_form.h"
#include "gui/bridge/finish_page.h"
#include "gui/bridge/security_page.h"
#include "gui/bridge/survey_page.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/page_look.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

constexpr int kTitleHeight = 32;
constexpr int kButtonRowHeight = 56;
constexpr int kWidth = kWizardPageSize.width();
// With the 700×392 page size this gives a 700 wide window that is 32 + 392 + 56 = 480 high.
constexpr int kHeight = kTitleHeight + kWizardPageSize.height() + kButtonRowHeight;
constexpr QSize kButtonSize{90, 28};
constexpr int kCloseSize = 20;

// The engine itself tells when it gave the request up; this only ends a wait it never settles.
constexpr std::chrono::minutes kAnswerBackstop{2};

}  // namespace

CBridgeConfigDlg::CBridgeConfigDlg(PageServices& services, const core::ap_info_stu& device,
                                   const core::device_target& target, Answered answered,
                                   QWidget* parent)
    : CTDialog(parent, Kind::PopUp),
      services_(services),
      device_(device),
      target_(target),
      answered_(std::move(answered)) {
    // The frame comes first because the connections below use back_, next_ and close_, which
    // BuildFrame creates.
    BuildFrame();

    survey_ = MakeChild<CBridgeSearcgAPDlg>(services_, target_, this);
    security_ = MakeChild<CBridgeSecureDlg>(services_, this);
    addressing_ = MakeChild<CBridgeIPSetDlg>(services_, this);
    finish_ = MakeChild<CBridgeFinishDlg>(services_, this);
    // All four pages share the rectangle under the title bar; only ShowStep's visibility flags
    // tell them apart.
    for (CTDialog* page :
         std::initializer_list<CTDialog*>{survey_, security_, addressing_, finish_})
        page->setGeometry(QRect(QPoint(0, kTitleHeight), kWizardPageSize));

    connect(back_, &QAbstractButton::clicked, this, &CBridgeConfigDlg::OnBack);
    connect(next_, &QAbstractButton::clicked, this, &CBridgeConfigDlg::OnNext);
    connect(close_, &QAbstractButton::clicked, this, &CBridgeConfigDlg::OnClose);
    // The survey page can still emit after the wizard has left the survey step, because a scan
    // ending calls Fill, which emits. The step check keeps that signal from enabling or disabling
    // Next on the later pages.
    connect(survey_, &CBridgeSearcgAPDlg::NextAllowedChanged, this, [this](bool allowed) {
        if (flow_.step() == core::BridgeStep::kSurvey)
            next_->setEnabled(allowed);
    });
    // Closed by any path: the list has nobody to show it to.
    connect(this, &QDialog::finished, survey_, &CBridgeSearcgAPDlg::StopScan);

    // ShowStep runs before StartScan, so the step is already the survey when StartScan emits
    // NextAllowedChanged(false), and Next starts disabled.
    ShowStep();
    survey_->StartScan();
}

CBridgeConfigDlg::~CBridgeConfigDlg() {
    // The send job captures this and posts back to it, so it is stopped here while every member
    // and the base part are still alive.
    sendWorker_.Stop();
}

void CBridgeConfigDlg::BuildFrame() {
    const core::Theme& theme = services_.theme;
    setFixedSize(kWidth, kHeight);
    SetFillColor(ToQColor(theme.settings.child_bk_color));
    SetFillBackground(true);
    SetLinePen(1, ToQColor(theme.settings.line_color));
    // The separator is the top edge of the button row: y = 480 − 56 = 424.
    AddLine(0, kHeight - kButtonRowHeight, kWidth, kHeight - kButtonRowHeight);
    EnableMoveByDragging(true);
    setWindowTitle(Tr("Device bridge"));

    auto* bar = MakeChild<QWidget>(this);
    bar->setGeometry(0, 0, kWidth, kTitleHeight);
    title_ = MakeChild<CTStatic>(bar);
    StyleTitleBar(*bar, *title_, theme);
    title_->SetText(Tr("Device bridge"));
    title_->setGeometry(12, 0, kWidth - 60, kTitleHeight);
    title_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // Drags that start on the title bar move the wizard too.
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);

    close_ = MakeChild<CTButtonPicture>(this);
    close_->SetPicture(ToQString(services_.skin.close_config));
    // Right end of the title bar: x = 700 − 20 − 6 = 674, y = (32 − 20) / 2 = 6.
    close_->setGeometry(kWidth - kCloseSize - 6, (kTitleHeight - kCloseSize) / 2, kCloseSize,
                        kCloseSize);
    close_->setCursor(Qt::PointingHandCursor);

    back_ = MakePictureButton(this, theme, ToQString(services_.skin.btn_config), Tr("Back"));
    next_ = MakePictureButton(this, theme, ToQString(services_.skin.config_btn), Tr("Next"));
    next_->SetCaptionColors(ToQColor(theme.settings.button_font_color), Qt::white);
    // Centres the buttons vertically in the row: 424 + (56 − 28) / 2 = 438.
    const int top = kHeight - kButtonRowHeight + (kButtonRowHeight - kButtonSize.height()) / 2;
    const int gap = 24;
    // Centres the pair of buttons with the gap: (700 − 180 − 24) / 2 = 248, so Back sits at x =
    // 248 and Next at 248 + 90 + 24 = 362.
    const int left = (kWidth - 2 * kButtonSize.width() - gap) / 2;
    back_->setGeometry(QRect(QPoint(left, top), kButtonSize));
    next_->setGeometry(QRect(QPoint(left + kButtonSize.width() + gap, top), kButtonSize));
}

void CBridgeConfigDlg::ShowStep() {
    const core::BridgeStep step = flow_.step();
    survey_->setVisible(step == core::BridgeStep::kSurvey);
    security_->setVisible(step == core::BridgeStep::kSecurity);
    addressing_->setVisible(step == core::BridgeStep::kAddressing);
    finish_->setVisible(step == core::BridgeStep::kFinish);
    back_->setVisible(flow_.back_visible());
    next_->SetCaption(QString::fromStdString(flow_.next_caption()));
    // Next is always enabled off the survey step; on the survey step it follows the page's own
    // permission.
    next_->setEnabled(step != core::BridgeStep::kSurvey || survey_->NextAllowed());
}

void CBridgeConfigDlg::OnNext() {
    // OnNext is a public slot and can be called while the button is disabled, so the survey
    // permission is checked again here.
    if (flow_.step() == core::BridgeStep::kSurvey && !survey_->NextAllowed())
        return;
    // Each page collects its fields afresh on the way forward.
    std::optional<core::wireless_block> wireless;
    std::optional<core::ip_block> ip;
    // The survey and finish steps have no fields to check, so on those steps they count as
    // accepted.
    bool accepted = true;
    if (flow_.step() == core::BridgeStep::kSecurity) {
        wireless = security_->CheckAndCollect();
        accepted = wireless.has_value();
    } else if (flow_.step() == core::BridgeStep::kAddressing) {
        ip = addressing_->CheckAndCollect();
        accepted = ip.has_value();
    }
    // wireless_ and ip_ keep the blocks collected by this press, and Save plans from them later.
    // kFillAddressing reads the block collected on the security step, and kShowFinish reads the
    // one collected on the addressing step.
    switch (flow_.Next(accepted)) {
        case core::BridgeNextOutcome::kStay:
            return;
        case core::BridgeNextOutcome::kFillSecurity:
            // When no access point is ticked, the security page is preset from a
            // default-constructed one.
            security_->Fill(device_,
                            survey_->SelectedAccessPoint().value_or(core::config_otherwl_basic{}));
            break;
        case core::BridgeNextOutcome::kFillAddressing:
            wireless_ = *wireless;
            addressing_->Fill(core::SliceOf<core::ip_block>(device_));
            break;
        case core::BridgeNextOutcome::kShowFinish:
            ip_ = *ip;
            break;
        case core::BridgeNextOutcome::kSave:
            // Save closes the window, so the step is not shown again.
            Save();
            return;
    }
    ShowStep();
}

void CBridgeConfigDlg::OnBack() {
    // Going back collects nothing. The pages keep their fields, and wireless_/ip_ keep their last
    // blocks until a later Next overwrites them.
    flow_.Back();
    ShowStep();
}

void CBridgeConfigDlg::OnClose() {
    // The surveyed access points are dropped from the store on either way out, here and in Save.
    // reject() also emits finished, which stops the survey timer.
    services_.store.DeleteSurveyedAps();
    reject();
}

void CBridgeConfigDlg::Save() {
    // The plan is built on the window's thread and copied into the job, so the worker never reads
    // wireless_ or ip_. The engine is captured by reference.
    const core::PlannedSend bridge = core::PlanBridge(target_, wireless_, ip_);
    sendWorker_.Restart([this, &engine = services_.engine, bridge](std::stop_token stop) {
        const core::SendResult sent = core::RunBridge(stop, engine, bridge, kAnswerBackstop);
        // Any outcome other than acknowledged or refused, such as no answer before the backstop,
        // posts nothing back.
        const bool answered = sent.outcome == core::SendOutcome::kAcknowledged ||
                              sent.outcome == core::SendOutcome::kRefused;
        if (!answered || stop.stop_requested())
            return;
        // The bridge page shows the new status now, not only at its next refresh; dropped if
        // the wizard is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // answered_ may be empty; then the queued call does nothing.
                if (answered_)
                    answered_();
            },
            Qt::QueuedConnection);
    });
    // The window closes straight after the job starts, without waiting for the device; the worker
    // carries on after the close.
    services_.store.DeleteSurveyedAps();
    accept();
}

}  // namespace brelvo::gui
