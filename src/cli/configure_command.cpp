// configure: the management page's configuration dialog without the window. The values are
// typed into the dialog's four tabs by field name, the same rules check them, and the same
// requests go out in the same order.
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/device_action.h"
#include "cli/exit_codes.h"
#include "cli/help_format.h"
#include "cli/request_sending.h"
#include "core/operations/configure_job.h"
#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"
#include "core/rules/batch_selection.h"
#include "core/rules/configure_fields.h"

namespace brelvo::cli {

namespace {

// ValuesToType needs FIELD=VALUE arguments, a profile, or both; a run with neither is refused.
struct ConfigureOptions {
    TargetOptions target;
    std::vector<std::string> assignments;  // FIELD=VALUE
    std::string profile;                   // a JSON object of FIELD: VALUE
    bool dry_run = false;
};

// Prints under the program's prefix and returns the bad-input status, so callers can report and
// return in one expression.
int BadInput(const std::string& message) {
    std::cerr << "brelvo-cli: " << message << "\n";
    return kExitBadInput;
}

// When several devices are configured, the device's MAC prefixes the line, e.g.
// "00:90:4c:0a:0b:0c: channel: ...".
int ReportFieldProblem(const core::FieldProblem& problem, const std::string& device = {}) {
    return BadInput((device.empty() ? "" : device + ": ") + problem.field + ": " + problem.reason);
}

std::optional<core::FieldAssignment> ParseAssignment(const std::string& text) {
    // The text is split at the first '=', so a value may hold '='. For example "ssid=a=b" gives
    // field ssid and value "a=b". No '=' or an empty field name ("=x") is refused, while an empty
    // value is kept.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        return std::nullopt;
    return core::FieldAssignment{text.substr(0, equals), text.substr(equals + 1)};
}

// A profile value as an operator would type it: texts as they are, numbers in decimal, a
// switch as 1 or 0.
std::optional<std::string> TypedValue(const nlohmann::json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_boolean())
        return value.get<bool>() ? "1" : "0";
    // dump() writes an integer in decimal, e.g. 36 as "36".
    if (value.is_number_integer())
        return value.dump();
    // Floating-point numbers, arrays, objects and null give nothing; ReadProfile reports them as
    // bad values.
    return std::nullopt;
}

// The settings of a profile: a device's listing, edited. What the device only reports is
// left out; its MAC, when present, must be the device's.
struct Profile {
    std::vector<core::FieldAssignment> values;
    std::optional<std::string> mac;
};

std::optional<Profile> ReadProfile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        BadInput("--profile: cannot read " + path);
        return std::nullopt;
    }
    // Parsing without exceptions turns malformed JSON into a discarded value instead of a throw.
    const nlohmann::json json = nlohmann::json::parse(file, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        BadInput("--profile: " + path + " holds no JSON object");
        return std::nullopt;
    }
    Profile profile;
    // nlohmann::json keeps object keys sorted, so the values come out in key order, not file
    // order.
    for (const auto& [field, value] : json.items()) {
        // The mac key is set aside rather than typed into a form. Its text is normalized when it
        // reads as a MAC and kept as written otherwise. A text kept as written never equals a
        // normalized --mac, so it is refused, and the message shows it as written.
        if (field == "mac" && value.is_string()) {
            profile.mac = NormalizeMac(value.get<std::string>()).value_or(value.get<std::string>());
            continue;
        }
        // Report-only fields are skipped silently, so an unedited listing can be fed back as a
        // profile.
        if (core::KindOfField(field) == core::FieldKind::kReportOnly)
            continue;
        const auto typed = TypedValue(value);
        if (!typed) {
            BadInput("--profile: " + field + ": a text, a whole number or true/false");
            return std::nullopt;
        }
        profile.values.push_back({field, *typed});
    }
    return profile;
}

// Writes two lower-case hex digits per byte with no separator, e.g. {0x0a, 0xff} gives "0aff".
// setw is repeated because it resets after each output, while setfill stays.
std::string Hex(const std::vector<uint8_t>& bytes) {
    std::ostringstream text;
    text << std::hex << std::setfill('0');
    for (const uint8_t byte : bytes)
        text << std::setw(2) << int(byte);
    return text.str();
}

std::string RequestName(const core::PlannedSend& send) {
    // The message number is always shown. Known messages gain a label, and an addressing request
    // also shows the new address.
    std::string name = "request " + std::to_string(send.request.message);
    switch (send.request.message) {
        case core::kMsgSetName:
            return name + ", name";
        case core::kMsgSetWireless:
            return name + ", wireless settings";
        case core::kMsgSetTimedReboot:
            return name + ", timed reboot";
        case core::kMsgSetVlan:
            return name + ", VLAN";
        case core::kMsgSetIp:
            return name + ", addressing to " + send.new_ip;
        default:
            return name;
    }
}

// Describes the window's wait after sending, for the dry run's last line per device.
std::string WaitText(const std::optional<core::WaitPopupSettings>& wait) {
    if (!wait)
        return "no wait";
    std::string text = "the window waits " + std::to_string(wait->seconds) + " s";
    if (wait->search)
        text += " and searches " + std::to_string(wait->searches) + " times";
    return text;
}

// Pairs each device's target with its planned requests; every plan is built before anything is
// sent.
struct DevicePlan {
    core::device_target target{};
    core::ConfigureJob job;
};

void PrintDryRun(std::span<const DevicePlan> plans) {
    for (const DevicePlan& plan : plans) {
        const std::string device =
            core::TargetMac(plan.target) + "  " + core::TargetIp(plan.target);
        // A device whose values change nothing still gets a line, so every named device appears in
        // the dry run.
        if (plan.job.sends.empty()) {
            std::cout << device << "  nothing changed; nothing would be sent\n";
            continue;
        }
        for (const core::PlannedSend& send : plan.job.sends) {
            std::cout << device << "  " << RequestName(send) << "  " << send.request.payload.size()
                      << " bytes  " << Hex(send.request.payload) << "\n";
        }
        std::cout << device << "  " << WaitText(plan.job.wait) << "\n";
    }
}

// The values to type in: the profile's, then the command line's, which win over them. Nothing,
// after saying why, when they cannot be read or one of their names is refused.
std::optional<std::vector<core::FieldAssignment>> ValuesToType(const ConfigureOptions& options,
                                                               bool several) {
    std::vector<core::FieldAssignment> values;
    if (!options.profile.empty()) {
        auto profile = ReadProfile(options.profile);
        if (!profile)
            return std::nullopt;
        values = std::move(profile->values);
        // A profile that names a MAC is for one device. With several targets it is refused; with
        // one it must equal that device's --mac, which is present because --mac is required.
        if (profile->mac && several) {
            BadInput("--profile: mac: names one device, not several");
            return std::nullopt;
        }
        if (profile->mac && *profile->mac != options.target.macs.front()) {
            BadInput("--profile: mac: the profile is of " + *profile->mac);
            return std::nullopt;
        }
    }
    for (const std::string& text : options.assignments) {
        const auto assignment = ParseAssignment(text);
        if (!assignment) {
            BadInput("not FIELD=VALUE: " + text);
            return std::nullopt;
        }
        // A command-line assignment replaces any earlier value for the same field, from the
        // profile or the command line. For example "channel=36 channel=40" types only 40, and the
        // replaced field moves to the end.
        std::erase_if(values, [&](const auto& v) { return v.field == assignment->field; });
        values.push_back(*assignment);
    }
    if (values.empty()) {
        BadInput("nothing to configure: give FIELD=VALUE or --profile");
        return std::nullopt;
    }
    // Field names are checked here, before RunConfigure searches for any device, so a misspelt
    // field costs no search.
    if (auto problem = core::CheckFieldNames(values, several)) {
        ReportFieldProblem(*problem);
        return std::nullopt;
    }
    // The address controls take the same texts on every model.
    for (const core::FieldAssignment& value : values) {
        // Address fields may be empty, and otherwise must pass the same check as the command-line
        // address options.
        if (core::IsAddressField(value.field) && !IsAddressText(value.value, true)) {
            ReportFieldProblem({value.field, "not an IPv4 address"});
            return std::nullopt;
        }
    }
    return values;
}

// Every device's values typed in and checked before anything goes out to any of them. Nothing,
// after saying why, when one of them refuses a value or fails a rule.
std::optional<std::vector<DevicePlan>> PlanEveryDevice(
    std::span<const core::ap_info_stu> records, std::span<const core::FieldAssignment> values,
    std::span<const std::string> known_ips) {
    // With several devices, problems and rule failures are prefixed by the device's MAC.
    const bool several = records.size() > 1;
    std::vector<DevicePlan> plans;
    for (const core::ap_info_stu& record : records) {
        const std::string device = several ? core::RecordMac(record) : std::string();
        // Each device gets fresh forms opened from its own record, so the same values can yield
        // different requests per device.
        core::ConfigurationForms forms = core::OpenConfigurationForms(record);
        if (auto problem = core::TypeIntoForms(record, values, forms)) {
            ReportFieldProblem(*problem, device);
            return std::nullopt;
        }
        // The first device that refuses a value or fails a rule stops the run, so no device is
        // sent anything when another would fail.
        const core::device_target target = core::RowOf(record, true).target;
        auto job =
            core::CollectAndPlanConfigure(target, core::CollectorsOf(record, forms, known_ips));
        if (!job) {
            core::RuleFailure failure = job.failure();
            if (several)
                failure.message = device + ": " + failure.message;
            ReportRuleFailure(failure);
            return std::nullopt;
        }
        // The plan is stored only after both the typing and the rules passed for this device.
        plans.push_back({target, std::move(job.output())});
    }
    return plans;
}

// One line per request, in the order sent, and one for each device that needed none.
std::vector<DeviceResult> SendEveryPlan(CliSession& session, std::span<const DevicePlan> plans) {
    // All devices' requests are flattened in device order and sent together; details[k] names
    // sends[k].
    std::vector<core::PlannedSend> sends;
    std::vector<std::string> details;
    for (const DevicePlan& plan : plans) {
        for (const core::PlannedSend& send : plan.job.sends) {
            sends.push_back(send);
            details.push_back(RequestName(send));
        }
    }
    const std::vector<DeviceResult> sent = SendAndWait(session, sends, details);
    std::vector<DeviceResult> results;
    // next walks the flat results in step with the plans, so each device's lines follow its own
    // position. The next < sent.size() test stops when fewer results than requests came back.
    std::size_t next = 0;
    for (const DevicePlan& plan : plans) {
        // A device with no requests gets one unchanged line in its place, so it is still reported.
        if (plan.job.sends.empty()) {
            results.push_back({core::TargetMac(plan.target), core::TargetIp(plan.target),
                               DeviceOutcome::kUnchanged, "nothing changed; nothing sent"});
            continue;
        }
        for (std::size_t k = 0; k < plan.job.sends.size() && next < sent.size(); ++k)
            results.push_back(sent[next++]);
    }
    return results;
}

int RunConfigure(const GlobalOptions& global, const ConfigureOptions& options) {
    // Values are read and checked before the session starts, so a bad profile or field exits
    // without touching the network.
    const auto values = ValuesToType(options, options.target.macs.size() > 1);
    if (!values)
        return kExitBadInput;
    int exit_code = kExitSuccess;
    auto devices = FindNamedDevices(global, options.target, exit_code);
    if (!devices)
        return exit_code;
    // Addresses of stored and merely found devices both go to the rules as known.
    const auto plans = PlanEveryDevice(devices->records, *values, KnownIps(*devices->session));
    if (!plans)
        return kExitBadInput;
    // A dry run still finds the devices and plans every request, but prints them instead of
    // sending.
    if (options.dry_run) {
        PrintDryRun(*plans);
        return kExitSuccess;
    }
    return FinishWithResults(SendEveryPlan(*devices->session, *plans));
}

}  // namespace

void AddConfigureCommand(CLI::App& app, CommandSet& commands, const GlobalOptions& global) {
    auto options = std::make_shared<ConfigureOptions>();
    CLI::App* command = app.add_subcommand(
        "configure",
        "Change the settings of the configuration dialog's tabs (wireless, addressing and name, "
        "VLAN, timed reboot) by field name, as `discover --format json` names them");
    // Several devices are allowed, and --macs is a second name for --mac.
    AddTargetOptions(*command, options->target, true, "--macs");
    // One argument each time, so the values that follow are not taken for MACs; several
    // devices as a comma-separated list or by repeating the option.
    command->get_option("--mac")->allow_extra_args(false);
    command
        ->add_option("values", options->assignments,
                     "FIELD=VALUE, as typed into the dialog, e.g. ssid=backhaul channel=36")
        ->type_name("FIELD=VALUE");
    command
        ->add_option("--profile", options->profile,
                     "a JSON object of fields and values, e.g. a device's listing, edited")
        ->type_name("FILE.json");
    // The flag only changes the last step; everything before sending still runs.
    command->add_flag("--dry-run", options->dry_run,
                      "print the requests (number and payload) without sending them");
    SetExample(*command, "brelvo-cli configure --mac 00:90:4c:0a:0b:0c ssid=backhaul channel=36");
    // The shared_ptr keeps the options alive for the run function after this call returns.
    commands.Add(command, [options, &global] { return RunConfigure(global, *options); });
}

}  // namespace brelvo::cli
