// One value typed into the configuration dialog's tabs as an operator would: each function
// takes the value as typed, refuses what the control would not let an operator enter (saying
// why), and lets the tab react as it does in the window. The field table of the configuration
// by field name (configure_fields.cpp) calls them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/protocol/device_record.h"
#include "core/rules/configure_fields.h"

namespace brelvo::core::form_typing {

// Why a value could not be typed in; nothing when it was.
using Refusal = std::optional<std::string>;

struct Typing {
    const ap_info_stu& record;
    ConfigurationForms& forms;
};

// What an address control lets an operator leave: blank, or four numbers of 0 to 255.
bool IsAddressControlText(std::string_view text);

// Digits only, as the number fields and the choices of the lists take them.
std::optional<long long> WholeNumber(std::string_view text);

// The IP tab.
Refusal TypeAddress(Typing& t, std::u16string IpTabFields::*field, std::string_view value);
Refusal TypeName(Typing& t, std::string_view value);

// The wireless tab. A list choice is the item data the list carries (a channel, a code).
Refusal TypeSsid(Typing& t, std::string_view value);
Refusal TypeHideSsid(Typing& t, std::string_view value);
Refusal TypeTxPower(Typing& t, std::string_view value);
// The index of the country code table, or the code itself ("US").
Refusal TypeCountry(Typing& t, std::string_view value);
Refusal TypeNetworkMode(Typing& t, std::string_view value);
Refusal TypeBandwidth(Typing& t, std::string_view value);
Refusal TypeDfs(Typing& t, std::string_view value);
Refusal TypeChannel(Typing& t, std::string_view value);
Refusal TypeExtensionChannel(Typing& t, std::string_view value);

// Its security section and sub-pages.
Refusal TypeSecurityMode(Typing& t, std::string_view value);
Refusal TypePskCipher(Typing& t, std::string_view value);
Refusal TypePskKey(Typing& t, std::string_view value);
Refusal TypePskInterval(Typing& t, std::string_view value);
Refusal TypeWepAuthType(Typing& t, std::string_view value);
Refusal TypeWepDefaultKey(Typing& t, std::string_view value);
Refusal TypeWepKey(Typing& t, std::size_t key, std::string_view value);
Refusal TypeWepFormat(Typing& t, std::size_t key, std::string_view value);
Refusal TypeWpaCipher(Typing& t, std::string_view value);
Refusal TypeWpaServer(Typing& t, std::string_view value);
Refusal TypeWpaPort(Typing& t, std::string_view value);
Refusal TypeWpaSecret(Typing& t, std::string_view value);
Refusal TypeWpaInterval(Typing& t, std::string_view value);

// The VLAN tab. `shown`: the model has the row of this identifier.
Refusal TypeVlanSwitch(Typing& t, std::string_view value);
Refusal TypeVlanId(Typing& t, bool shown, std::u16string VlanTabInput::*field,
                   std::string_view value);

// The timed-reboot tab.
Refusal TypeScheduleSwitch(Typing& t, std::string_view value);
// Minutes after midnight, as the listing gives them, or "hours:minutes".
Refusal TypeRebootTime(Typing& t, std::string_view value);
// The weekday mask: Monday 0x02 to Sunday 0x80; all seven is "Everyday".
Refusal TypeRebootDays(Typing& t, std::string_view value);

}  // namespace brelvo::core::form_typing
