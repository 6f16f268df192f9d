/*
 * Holds the steps every device-changing sub-command shares: target options, finding the named
 * devices, known addresses, ticked rows, and reporting. FindNamedDevices runs first; its session
 * and records feed the command's own rules. ReportRuleFailure or FinishWithResults then turns the
 * outcome into the exit status.
 */
#include "cli/device_action.h"

#include <chrono>
#include <iostream>
#include <limits>
#include <set>

#include "cli/arguments.h"
#include "cli/exit_codes.h"
#include "cli/interruption.h"
#include "core/operations/fresh_search.h"
#include "core/protocol/address_text.h"
#include "core/rules/device_list.h"

namespace brelvo::cli {

void AddTargetOptions(CLI::App& command, TargetOptions& options, bool several,
                      const std::string& alias) {
    // This is CLI11's comma list of names; with alias "--macs" it becomes "--mac,--macs".
    const std::string names = alias.empty() ? "--mac" : "--mac," + alias;
    auto* mac = command.add_option(names, options.macs,
                                   several ? "MAC address of a device; repeat it or give a "
                                             "comma-separated list for several"
                                           : "MAC address of the device");
    mac->required()->check(MacArgument())->type_name(several ? "MAC[,MAC...]" : "MAC");
    // With several, a comma splits one argument into many MACs, and each piece is validated and
    // normalized. Otherwise exactly one value is taken, and a repeated --mac is a parse error.
    if (several)
        mac->delimiter(',');
    else
        mac->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::Throw);
    command
        .add_option("--timeout", options.timeout_seconds,
                    "how long to search for the named devices before giving up, 0.1 to 3600 "
                    "seconds")
        ->check(CLI::Range(0.1, 3600.0))
        ->capture_default_str()
        ->type_name("SECONDS");
}

std::optional<FoundDevices> FindNamedDevices(const GlobalOptions& global,
                                             const TargetOptions& options, int& exit_code) {
    // The MACs were normalized during parsing, so "00-90-4C-0A-0B-0C" and "00:90:4c:0a:0b:0c"
    // count as the same device here.
    std::set<std::string> named;
    for (const std::string& mac : options.macs) {
        if (!named.insert(mac).second) {
            std::cerr << "brelvo-cli: " << mac << " is named more than once\n";
            exit_code = kExitBadInput;
            return std::nullopt;
        }
    }
    FoundDevices devices;
    // The session starts only after the names pass, so a duplicate name starts nothing.
    devices.session = CliSession::Start(global);
    if (!devices.session) {
        exit_code = kExitEnvironment;
        return std::nullopt;
    }
    const auto limit =
        std::chrono::milliseconds(static_cast<int64_t>(options.timeout_seconds * 1000));
    core::DeviceLookup lookup =
        core::FindStoredDevices(InterruptionToken(), devices.session->engine(),
                                devices.session->store(), options.macs, limit);
    if (Interrupted()) {
        exit_code = kExitInterrupted;
        return std::nullopt;
    }
    // If any named device is missing, none is acted on. Found devices are listed as not sent, and
    // missing ones as not found, with whether they answered the search.
    if (!lookup.missing.empty()) {
        std::vector<DeviceResult> results;
        for (const auto& record : lookup.found)
            results.push_back({core::RecordMac(record), core::IpBytesToText(record.ip),
                               DeviceOutcome::kNotSent, "another named device was not found"});
        for (const core::MissingDevice& missing : lookup.missing)
            results.push_back({missing.mac,
                               {},
                               DeviceOutcome::kNotFound,
                               missing.answered_search ? "answered the search but sent no report"
                                                       : "no answer to the search"});
        // Found devices first would hide which ones are missing; keep the order named.
        std::vector<DeviceResult> ordered;
        // Each name picks its result by MAC text; the duplicate check above keeps a name from
        // being used twice.
        for (const std::string& mac : options.macs) {
            for (const DeviceResult& result : results) {
                if (result.mac == mac)
                    ordered.push_back(result);
            }
        }
        PrintResults(std::cout, ordered);
        exit_code = kExitNotFound;
        return std::nullopt;
    }
    devices.records = std::move(lookup.found);
    return devices;
}

std::vector<std::string> KnownIps(CliSession& session) {
    // A store that cannot list addresses contributes none; addresses of devices found in this
    // session are appended after the stored ones.
    std::vector<std::string> ips = session.store().GetAllIp().value_or(std::vector<std::string>{});
    // The largest size_t as the limit leaves the number of found devices unbounded.
    for (const core::ap_info_stu& found :
         session.engine().ListFoundDevices(std::numeric_limits<std::size_t>::max(), ""))
        ips.push_back(core::IpBytesToText(found.ip));
    return ips;
}

std::vector<core::DeviceRow> TickedRowsOf(std::span<const core::ap_info_stu> records) {
    std::vector<core::DeviceRow> rows;
    rows.reserve(records.size());
    // Every row is built ticked, as if the operator had selected each named device.
    for (const auto& record : records)
        rows.push_back(core::RowOf(record, true));
    return rows;
}

int ReportRuleFailure(const core::RuleFailure& failure) {
    std::cerr << "brelvo-cli: " << failure.message << "\n";
    return kExitBadInput;
}

int FinishWithResults(std::span<const DeviceResult> results) {
    PrintResults(std::cout, results);
    // An interruption overrides the results' own status, after the lines are printed, so partial
    // outcomes are still shown.
    if (Interrupted())
        return kExitInterrupted;
    return ExitCodeOf(results);
}

}  // namespace brelvo::cli
