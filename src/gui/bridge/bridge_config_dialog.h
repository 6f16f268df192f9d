// The bridge wizard: four pages shown in turn in one place (the site survey, the security, the
// addressing, the finish page) under a title bar with a close button, with Back and Next
// (captioned Save on the last page) along the bottom. Save hands the bridge request to a worker
// of the wizard and closes it; the worker goes on after the window closed, so the bridge page
// keeps the wizard object until its next Operate click.
#pragma once

#include <functional>

#include "core/protocol/device_record.h"
#include "core/protocol/request_blocks.h"
#include "core/rules/wireless/bridge_wizard.h"
#include "gui/controls/ct_dialog.h"
#include "gui/pagebase/page_contract.h"
#include "gui/pagebase/page_worker.h"

namespace brelvo::gui {

class CBridgeFinishDlg;
class CBridgeIPSetDlg;
class CBridgeSearcgAPDlg;
class CBridgeSecureDlg;
class CTButtonPicture;
class CTStatic;

class CBridgeConfigDlg : public CTDialog {
    Q_OBJECT

public:
    // Called on the window's thread once the device answered the bridge request.
    using Answered = std::function<void()>;

    // `device` is the device's stored record, `target` the page's name for it; the survey
    // starts at once.
    CBridgeConfigDlg(PageServices& services, const core::ap_info_stu& device,
                     const core::device_target& target, Answered answered, QWidget* parent);
    ~CBridgeConfigDlg() override;

    core::BridgeStep Step() const { return flow_.step(); }
    CBridgeSearcgAPDlg& SurveyPage() const { return *survey_; }
    CBridgeSecureDlg& SecurityPage() const { return *security_; }
    CBridgeIPSetDlg& AddressingPage() const { return *addressing_; }
    CBridgeFinishDlg& FinishPage() const { return *finish_; }
    CTStatic& Title() const { return *title_; }
    CTButtonPicture& BackButton() const { return *back_; }
    CTButtonPicture& NextButton() const { return *next_; }
    CTButtonPicture& CloseButton() const { return *close_; }

    // Waits until the send worker has finished by itself.
    void WaitForSend() { sendWorker_.Join(); }

public slots:
    void OnNext();
    void OnBack();
    void OnClose();

private:
    void BuildFrame();
    void ShowStep();
    void Save();

    PageServices& services_;
    core::ap_info_stu device_;
    core::device_target target_;
    Answered answered_;
    core::BridgeWizardFlow flow_;
    core::wireless_block wireless_ = core::ZeroBlock<core::wireless_block>();
    core::ip_block ip_ = core::ZeroBlock<core::ip_block>();

    CTStatic* title_ = nullptr;
    CTButtonPicture* close_ = nullptr;
    CTButtonPicture* back_ = nullptr;
    CTButtonPicture* next_ = nullptr;
    CBridgeSearcgAPDlg* survey_ = nullptr;
    CBridgeSecureDlg* security_ = nullptr;
    CBridgeIPSetDlg* addressing_ = nullptr;
    CBridgeFinishDlg* finish_ = nullptr;

    // Last, so that it is stopped before what it reads goes away.
    PageWorker sendWorker_;
};

}  // namespace brelvo::gui
