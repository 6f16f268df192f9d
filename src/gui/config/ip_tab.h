// The IP tab of the configuration dialog: the device's address, mask, gateway, two DNS servers
// and its name.
#pragma once

#include <QWidget>

#include <span>
#include <string>

#include "core/protocol/device_record.h"
#include "core/rules/ip_settings.h"
#include "core/rules/validation.h"
#include "core/support/theme.h"

namespace brelvo::gui {

class CIpAddressEdit;
class CTEdit;

class CIPSetDlg : public QWidget {
    Q_OBJECT

public:
    CIPSetDlg(const core::Theme& theme, const core::ap_info_stu& record, QWidget* parent);

    core::IpTabFields Fields() const;
    // `stored_ips`: the addresses of the stored devices, for the address-in-use rule.
    core::Collected<core::IpTabOutput> Collect(std::span<const std::string> stored_ips) const;
    // The input a failed rule points at, when it is on this tab.
    QWidget* FieldWidget(core::InputField field) const;

    CIpAddressEdit& AddressEdit() const { return *address_; }
    CIpAddressEdit& MaskEdit() const { return *mask_; }
    CIpAddressEdit& GatewayEdit() const { return *gateway_; }
    CIpAddressEdit& PrimaryDnsEdit() const { return *primaryDns_; }
    CIpAddressEdit& SecondaryDnsEdit() const { return *secondaryDns_; }
    CTEdit& NameEdit() const { return *name_; }

private:
    core::ap_info_stu record_;
    CIpAddressEdit* address_;
    CIpAddressEdit* mask_;
    CIpAddressEdit* gateway_;
    CIpAddressEdit* primaryDns_;
    CIpAddressEdit* secondaryDns_;
    CTEdit* name_;
};

}  // namespace brelvo::gui
