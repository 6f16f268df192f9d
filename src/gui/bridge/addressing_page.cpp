/*
 * Builds the bridge wizard's addressing page: a tip above a centred form of five address edits.
 * Fill keeps the device's current block and shows the texts the core rules derive from it.
 * CheckAndCollect reads the five edits back and checks them with the core rules, against the
 * current block and the addresses already in the store. On failure it shows the rule's message and
 * focuses the failing edit. Each edit's index links its label, its shown text and its field in a
 * failure.
 */
#include "gui/bridge/addressing_page.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <string>
#include <vector>

#include "core/rules/wireless/bridge_addressing.h"
#include "gui/bridge/bridge_form.h"
#include "gui/controls/ct_static.h"
#include "gui/controls/ip_address_edit.h"
#include "gui/controls/qt_child.h"
#include "gui/controls/theme_qt.h"
#include "gui/pagebase/message_boxes.h"
#include "gui/pagebase/page_look.h"
#include "gui/pagebase/translate_widgets.h"

namespace brelvo::gui {

namespace {

constexpr int kEditHeight = 26;

// The labels of the five address rows, in the order of the edits.
constexpr std::array<const char*, 5> kLabels{"IP_Address", "Sub_Network", "Gate_Way", "Major_Dns",
                                             "Dns"};

}  // namespace

CBridgeIPSetDlg::CBridgeIPSetDlg(PageServices& services, QWidget* parent)
    : CTDialog(parent, Kind::Page), services_(services) {
    const core::Theme& theme = services_.theme;
    SetFillColor(ToQColor(theme.settings.child_bk_color));
    SetFillBackground(true);

    auto* outer = MakeChild<QVBoxLayout>(this);
    outer->setContentsMargins(60, 24, 60, 10);
    outer->setSpacing(18);
    tip_ = MakeChild<CTStatic>(this);
    StyleStatic(*tip_, theme, ToQColor(theme.settings.static_text_number_color));
    tip_->SetText(Tr("Toptip"));
    tip_->setWordWrap(true);
    tip_->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    outer->addWidget(tip_);

    QGridLayout* form = MakeFormGrid();
    AddCentred(*outer, form);
    outer->addStretch(1);
    // Built in the order of kLabels, which is also the order that Fill and CheckAndCollect use.
    for (std::size_t k = 0; k < edits_.size(); ++k) {
        edits_[k] = MakeChild<CIpAddressEdit>(this);
        edits_[k]->setFixedSize(kFormFieldWidth, kEditHeight);
        edits_[k]->setFont(FormFont(theme));
        AddFormRow(*form, MakeFormLabel(this, theme, Tr(kLabels[k])), edits_[k]);
    }
}

void CBridgeIPSetDlg::Fill(const core::ip_block& current) {
    // Kept for CheckAndCollect, which checks the new fields against it.
    current_ = current;
    const core::BridgeAddressingInput shown = core::FillBridgeAddressing(current);
    // Same order as edits_.
    const std::array<const std::u16string*, 5> texts{&shown.address, &shown.mask, &shown.gateway,
                                                     &shown.primary_dns, &shown.secondary_dns};
    for (std::size_t k = 0; k < edits_.size(); ++k)
        edits_[k]->SetText(QString::fromStdU16String(*texts[k]));
}

std::optional<core::ip_block> CBridgeIPSetDlg::CheckAndCollect() {
    const core::BridgeAddressingInput input{
        AddressEdit().Text().toStdU16String(), MaskEdit().Text().toStdU16String(),
        GatewayEdit().Text().toStdU16String(), PrimaryDnsEdit().Text().toStdU16String(),
        SecondaryDnsEdit().Text().toStdU16String()};
    // If the store cannot list its addresses, the check runs against an empty list.
    const std::vector<std::string> storedIps =
        services_.store.GetAllIp().value_or(std::vector<std::string>{});
    const auto collected = core::CollectBridgeAddressing(current_, input, storedIps);
    if (collected)
        return collected.output();

    ShowRuleFailure(this, collected.failure());
    const core::InputField failed = collected.failure().focus;
    const std::array<core::InputField, 5> fields{
        core::InputField::kAddress, core::InputField::kMask, core::InputField::kGateway,
        core::InputField::kPrimaryDns, core::InputField::kSecondaryDns};
    // Focus goes to the first part of the failed edit. A failure naming none of the five fields
    // leaves the focus where it was.
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (fields[k] == failed)
            edits_[k]->Part(0).setFocus();
    }
    return std::nullopt;
}

}  // namespace brelvo::gui
