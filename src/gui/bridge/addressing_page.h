// The third page of the bridge wizard: the device's own address, mask, gateway and DNS
// servers, starting from its current ones, checked when the operator presses Next and then
// written into the addressing part of the bridge request.
#pragma once

#include <array>
#include <optional>

#include "core/protocol/request_blocks.h"
#include "gui/controls/ct_dialog.h"
#include "gui/pagebase/page_contract.h"

namespace brelvo::gui {

class CIpAddressEdit;
class CTStatic;

class CBridgeIPSetDlg : public CTDialog {
    Q_OBJECT

public:
    CBridgeIPSetDlg(PageServices& services, QWidget* parent);

    // Shows the device's current addressing and keeps it (keeping its own address is allowed).
    void Fill(const core::ip_block& current);
    // The addressing part of the bridge request; nothing, after showing the first failed
    // rule's message and focusing its field, when a rule refuses the fields.
    std::optional<core::ip_block> CheckAndCollect();

    CIpAddressEdit& AddressEdit() const { return *edits_[0]; }
    CIpAddressEdit& MaskEdit() const { return *edits_[1]; }
    CIpAddressEdit& GatewayEdit() const { return *edits_[2]; }
    CIpAddressEdit& PrimaryDnsEdit() const { return *edits_[3]; }
    CIpAddressEdit& SecondaryDnsEdit() const { return *edits_[4]; }

private:
    PageServices& services_;
    core::ip_block current_ = core::ZeroBlock<core::ip_block>();
    CTStatic* tip_ = nullptr;
    // Address, mask, gateway, primary and secondary DNS.
    std::array<CIpAddressEdit*, 5> edits_{};
};

}  // namespace brelvo::gui
