// The VLAN tab of the configuration dialog: VLAN tagging on or off and the identifiers of the
// ports the model has.
#pragma once

#include <QWidget>

#include "core/protocol/device_record.h"
#include "core/rules/validation.h"
#include "core/rules/vlan_settings.h"
#include "core/support/theme.h"

class QCheckBox;

namespace brelvo::gui {

class CTEdit;
class CTStatic;

class CVlanDlg : public QWidget {
    Q_OBJECT

public:
    CVlanDlg(const core::Theme& theme, const core::ap_info_stu& record, QWidget* parent);

    core::VlanTabInput Input() const;
    core::Collected<core::VlanTabOutput> Collect() const;
    QWidget* FieldWidget(core::InputField field) const;

    QCheckBox& EnableBox() const { return *enable_; }
    CTEdit& ManageEdit() const { return *manage_; }
    CTEdit& WlanEdit() const { return *wlan_; }
    CTEdit& PvidEdit() const { return *pvid_; }
    CTEdit& Lan2Edit() const { return *lan2_; }
    CTEdit& Lan3Edit() const { return *lan3_; }
    CTEdit& Lan4Edit() const { return *lan4_; }
    CTStatic& Lan2Label() const { return *lan2Label_; }

public slots:
    // The box ticked or cleared by the operator: the fields follow it.
    void OnEnableClicked();

private:
    void ShowView();

    core::ap_info_stu record_;
    core::VlanTabView view_;
    QCheckBox* enable_ = nullptr;
    CTEdit* manage_ = nullptr;
    CTEdit* wlan_ = nullptr;
    CTEdit* pvid_ = nullptr;
    CTEdit* lan2_ = nullptr;
    CTEdit* lan3_ = nullptr;
    CTEdit* lan4_ = nullptr;
    CTStatic* lan2Label_ = nullptr;
};

}  // namespace brelvo::gui
