// set-ip: new addressing for one device, or consecutive addresses of a range for several, with
// the rules of the status page's Set IP pop-up.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/device_action.h"
#include "cli/exit_codes.h"
#include "cli/help_format.h"
#include "cli/request_sending.h"
#include "core/operations/batch_plans.h"
#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"
#include "core/rules/ip_range.h"
#include "core/support/text_codec.h"

namespace brelvo::cli {

namespace {

// Holds what the option parser fills in for one set-ip run. `ip` and `range` are both optional
// here because the parser does not make them exclusive; RunSetIp refuses a run with both or with
// neither.
struct SetIpOptions {
    TargetOptions target;
    std::optional<std::string> ip;
    std::optional<std::string> range;
    // The parser marks `--mask` as required, so it is always set by the time RunSetIp runs.
    std::string mask;
    // Left out, they keep the first device's current values, as the pop-up opens with them.
    std::optional<std::string> gateway;
    std::optional<std::string> dns1;
    std::optional<std::string> dns2;
};

// Builds the message for a range that has too few addresses. Both the pre-search check and the
// post-plan check use it, for example "the range holds 3 usable addresses for 5 devices".
std::string UsableAddressesMessage(std::size_t usable, std::size_t devices) {
    return "the range holds " + std::to_string(usable) + " usable addresses for " +
           std::to_string(devices) + " devices";
}

// A given option text is used as written. When the option is left out, the device's four stored
// bytes are turned into dotted text instead. The result is UTF-16 because IpSettingsInput holds
// its fields that way.
std::u16string OptionOr(const std::optional<std::string>& given, const uint8_t (&current)[4]) {
    return core::Utf8ToUtf16(given ? *given : core::IpBytesToText(current));
}

// Removes from the session's known addresses every address that belongs to a selected device. For
// example, known {.10, .11, .12} with .10 and .11 selected leaves {.12}. This lets a selected
// device take over another selected device's old address.
std::vector<std::string> KnownIpsOutside(CliSession& session,
                                         std::span<const core::device_target> selection) {
    std::vector<std::string> others = KnownIps(session);
    std::erase_if(others, [&](const std::string& ip) {
        return std::any_of(selection.begin(), selection.end(),
                           [&](const auto& target) { return core::TargetIp(target) == ip; });
    });
    return others;
}

// What the rules can tell before any device is found: the addressing checked with the values
// taken from the first device left unset, which never makes a rule fail that the full check
// would pass (an unset gateway or DNS server passes every rule that involves it), and whether
// the range holds an address for each device named.
core::RuleResult CheckWithoutDevices(const SetIpOptions& options, const std::string& first_text,
                                     const std::string& last_text) {
    // The count comes from the MACs named on the command line, because no device has been found
    // yet.
    const std::size_t device_count = options.target.macs.size();
    core::IpSettingsInput input;
    input.address = core::Utf8ToUtf16(first_text);
    // With `--ip`, `last_text` stays empty, so the end address is empty here.
    input.end_address = core::Utf8ToUtf16(last_text);
    input.range_variant = true;
    input.device_count = device_count;
    input.mask = core::Utf8ToUtf16(options.mask);
    input.gateway = core::Utf8ToUtf16(options.gateway.value_or(""));
    input.primary_dns = core::Utf8ToUtf16(options.dns1.value_or(""));
    input.secondary_dns = core::Utf8ToUtf16(options.dns2.value_or(""));
    if (auto failure = core::CheckIpSettings(input))
        return failure;
    if (device_count > 1) {
        // Default-built targets are enough here, because only the number of addresses that
        // AssignRangeAddresses hands out is read.
        const std::vector<core::device_target> anonymous(device_count);
        const std::size_t usable =
            core::AssignRangeAddresses(anonymous, core::IpTextToBytes(first_text),
                                       core::IpTextToBytes(last_text))
                .size();
        // This refuses a range that yields fewer addresses than the named devices, for example 3
        // addresses for 5 devices.
        if (usable < device_count)
            return core::RuleFailure{UsableAddressesMessage(usable, device_count)};
    }
    return std::nullopt;
}

int RunSetIp(const GlobalOptions& global, const SetIpOptions& options) {
    // Both options given, or both left out, make the two `has_value()` results equal.
    if (options.ip.has_value() == options.range.has_value()) {
        std::cerr << "brelvo-cli: give either --ip or --range\n";
        return kExitBadInput;
    }
    std::string first_text;
    std::string last_text;
    if (options.range) {
        const auto range = ParseAddressRange(*options.range);
        if (!range) {
            std::cerr << "brelvo-cli: --range: not two addresses around a dash (A.B.C.D-A.B.C.D): "
                      << *options.range << "\n";
            return kExitBadInput;
        }
        first_text = range->first;
        last_text = range->last;
    } else {
        first_text = *options.ip;
    }
    // These checks run before any device search, so bad addressing fails without touching the
    // network.
    if (const auto failure = CheckWithoutDevices(options, first_text, last_text))
        return ReportRuleFailure(*failure);

    int exit_code = kExitSuccess;
    // On failure, FindNamedDevices returns nothing and leaves the exit status to return in
    // `exit_code`.
    auto devices = FindNamedDevices(global, options.target, exit_code);
    if (!devices)
        return exit_code;
    const std::vector<core::DeviceRow> rows = TickedRowsOf(devices->records);
    // SelectDevices may refuse the ticked rows. When it succeeds, its output is the target list
    // that every later step uses, in order.
    const auto selection = core::SelectDevices(rows);
    if (!selection)
        return ReportRuleFailure(selection.failure());
    const std::vector<core::device_target>& targets = selection.output();
    const core::ap_info_stu& first_device = devices->records.front();

    core::IpSettingsInput input;
    input.address = core::Utf8ToUtf16(first_text);
    input.end_address = core::Utf8ToUtf16(last_text);
    input.range_variant = true;
    input.device_count = targets.size();
    input.mask = core::Utf8ToUtf16(options.mask);
    // The full check repeats the earlier one, but with the gateway and DNS values the first found
    // record really holds in place of the empty ones.
    input.gateway = OptionOr(options.gateway, first_device.ip_gateway);
    input.primary_dns = OptionOr(options.dns1, first_device.ip_dns1);
    input.secondary_dns = OptionOr(options.dns2, first_device.ip_dns2);
    if (const auto failure = core::CheckIpSettings(input))
        return ReportRuleFailure(*failure);
    // With a single device, the new address is checked against every known address, and that
    // device's current address is passed along with the list.
    if (targets.size() == 1) {
        const std::vector<std::string> known_ips = KnownIps(*devices->session);
        const auto current = core::IpTextToBytes(core::TargetIp(targets.front()));
        if (const auto failure = core::CheckAddressNotInUse(input.address, current, known_ips))
            return ReportRuleFailure(*failure);
    }

    // The checked texts are converted back to bytes. For `--ip` the end address is built from
    // empty text.
    const core::SetIpAddresses addresses{
        core::IpTextToBytes(input.address),     core::IpTextToBytes(input.end_address),
        core::IpTextToBytes(input.mask),        core::IpTextToBytes(input.gateway),
        core::IpTextToBytes(input.primary_dns), core::IpTextToBytes(input.secondary_dns)};
    // PlanApplyIpSettings returns one change for each target that got an address, so a shorter
    // list means the range ran out.
    const std::vector<core::AddressChange> changes = core::PlanApplyIpSettings(targets, addresses);
    // Sending to the first devices only would leave the rest unchanged behind an exit status
    // of success.
    if (changes.size() < targets.size())
        return ReportRuleFailure({UsableAddressesMessage(changes.size(), targets.size())});
    if (targets.size() > 1) {
        // A device outside the selection keeps its address; giving it to another device as
        // well would put two devices on one address.
        const std::vector<std::string> others = KnownIpsOutside(*devices->session, targets);
        for (const core::AddressChange& change : changes) {
            const auto current = core::IpTextToBytes(core::TargetIp(change.target));
            if (auto failure =
                    core::CheckAddressNotInUse(core::Utf8ToUtf16(change.new_ip), current, others)) {
                failure->message += " (" + change.new_ip + ")";
                return ReportRuleFailure(*failure);
            }
        }
    }

    // One detail text per change, in the order of the changes, is handed to SendAndWait with the
    // plan.
    std::vector<std::string> details;
    for (const core::AddressChange& change : changes)
        details.push_back("new address " + change.new_ip);
    return FinishWithResults(
        SendAndWait(*devices->session, core::PlanAddressChanges(changes), details));
}

}  // namespace

void AddSetIpCommand(CLI::App& app, CommandSet& commands, const GlobalOptions& global) {
    // The options live in a shared_ptr because the run callback captures it and reads the parsed
    // values after this function has returned. `global` is captured by reference, so it must
    // outlive the command set.
    auto options = std::make_shared<SetIpOptions>();
    CLI::App* command = app.add_subcommand(
        "set-ip", "Set the addressing of one device (--ip), or of several from a range (--range)");
    AddTargetOptions(*command, options->target, true, "--macs");
    command->add_option("--ip", options->ip, "the new address of a single device")
        ->check(AddressArgument())
        ->type_name("A.B.C.D");
    // `--range` has no check at parse time. Its "A.B.C.D-A.B.C.D" form is parsed in RunSetIp,
    // which reports a bad value.
    command
        ->add_option("--range", options->range,
                     "first and last address for several devices, handed out in the order "
                     "named, e.g. 10.0.0.10-10.0.0.20")
        ->type_name("A.B.C.D-A.B.C.D");
    command->add_option("--mask", options->mask, "subnet mask")
        ->required()
        ->check(AddressArgument())
        ->type_name("A.B.C.D");
    // The gateway and DNS options use `AddressArgument(true)`, while `--ip` and `--mask` use plain
    // `AddressArgument()`.
    command
        ->add_option("--gateway", options->gateway,
                     "default gateway; 0.0.0.0 for none (default: the first device's current one)")
        ->check(AddressArgument(true))
        ->type_name("A.B.C.D");
    command
        ->add_option("--dns1", options->dns1,
                     "primary DNS server (default: the first device's current one)")
        ->check(AddressArgument(true))
        ->type_name("A.B.C.D");
    command
        ->add_option("--dns2", options->dns2,
                     "secondary DNS server (default: the first device's current one)")
        ->check(AddressArgument(true))
        ->type_name("A.B.C.D");
    SetExample(*command,
               "brelvo-cli set-ip --mac 00:90:4c:0a:0b:0c --ip 192.168.1.20 --mask 255.255.255.0");
    commands.Add(command, [options, &global] { return RunSetIp(global, *options); });
}

}  // namespace brelvo::cli
