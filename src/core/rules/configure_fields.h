// The configuration dialog without a window: its four tabs as an operator finds them when the
// dialog opens on a device, and values typed into them by field name. The names are the store's
// column names, as `discover --format json` prints them, so a device's listing, edited, names
// the fields to change. A value goes where an operator would type or pick it, and the tabs react
// as they do in the window (a new country rebuilds the channel list, a security mode shows its
// own fields), so what is collected from them afterwards is what the dialog would collect.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/protocol/device_record.h"
#include "core/rules/ip_settings.h"
#include "core/rules/reboot_schedule.h"
#include "core/rules/save_plan.h"
#include "core/rules/vlan_settings.h"
#include "core/rules/wireless/wireless_tab.h"

namespace brelvo::core {

enum class FieldKind {
    kUnknown,
    kSetting,     // a value of one of the four tabs
    kReportOnly,  // reported by the device (or set elsewhere), but no tab edits it
};

FieldKind KindOfField(std::string_view name);

// The IP tab's five addresses: one device's own, never shared by several.
bool IsAddressField(std::string_view name);

struct FieldAssignment {
    std::string field;
    std::string value;  // as typed: decimal numbers, dotted addresses, texts

    bool operator==(const FieldAssignment&) const = default;
};

// Why a value cannot go into the tabs; nothing has been collected or sent.
struct FieldProblem {
    std::string field;
    std::string reason;

    bool operator==(const FieldProblem&) const = default;
};

// The names alone, before any device is looked at: each must be a setting of the tabs, and
// values meant for several devices at once may not hold one device's own address.
std::optional<FieldProblem> CheckFieldNames(std::span<const FieldAssignment> values,
                                            bool several_devices);

// The four tabs of the dialog with their lists and which of their inputs are usable.
struct ConfigurationForms {
    WirelessTabView wireless_view;
    WirelessTabInput wireless;
    IpTabFields ip;
    VlanTabView vlan_view;
    RebootScheduleView reboot_view;
};

ConfigurationForms OpenConfigurationForms(const ap_info_stu& record);

// Types the values into the forms, in the order the tabs react to each other (country before
// network mode, bandwidth, DFS, channel and extension channel; the security mode before its
// fields; the VLAN and schedule boxes before their fields), whatever order they are given in.
// A value equal to what the device reported is no edit and is left alone, so a device's own
// listing changes nothing. The first value that cannot be typed is reported: an unknown field,
// a field no tab edits, a field the model has no control for, a control that is disabled or
// hidden (a station's wireless settings, the fields of another security mode, the VLAN
// identifiers while VLAN is off), a choice the list does not offer, or text the field refuses.
std::optional<FieldProblem> TypeIntoForms(const ap_info_stu& record,
                                          std::span<const FieldAssignment> values,
                                          ConfigurationForms& forms);

// The dialog's save steps over the forms: what Save would collect from them. `stored_ips` are
// the addresses of the devices known besides, for the address-in-use rule. The steps refer to
// the record, the forms and the addresses, which must outlive them.
SaveCollectors CollectorsOf(const ap_info_stu& record, const ConfigurationForms& forms,
                            std::span<const std::string> stored_ips);

}  // namespace brelvo::core
