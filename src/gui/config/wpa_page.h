// The WPA enterprise sub-page of the wireless tab's security section: the cipher and the RADIUS
// server the device asks.
#pragma once

#include <QWidget>

#include "core/protocol/device_record.h"
#include "core/rules/validation.h"
#include "core/rules/wireless/wireless_security.h"
#include "core/support/theme.h"

class QComboBox;

namespace brelvo::gui {

class CIpAddressEdit;
class CTEdit;

class CWpaDlg : public QWidget {
    Q_OBJECT

public:
    CWpaDlg(const core::Theme& theme, const core::ap_info_stu& record, QWidget* parent);

    core::WpaPageInput Input() const;
    QWidget* FieldWidget(core::InputField field) const;
    // An empty interval shows "0" once the tab was saved.
    void ShowSavedInterval();

    QComboBox& CipherList() const { return *cipher_; }
    CIpAddressEdit& ServerEdit() const { return *server_; }
    CTEdit& PortEdit() const { return *port_; }
    CTEdit& SecretEdit() const { return *secret_; }
    CTEdit& IntervalEdit() const { return *interval_; }

private:
    QComboBox* cipher_ = nullptr;
    CIpAddressEdit* server_ = nullptr;
    CTEdit* port_ = nullptr;
    CTEdit* secret_ = nullptr;
    CTEdit* interval_ = nullptr;
};

}  // namespace brelvo::gui
