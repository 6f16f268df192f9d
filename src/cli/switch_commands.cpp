// set-bridge and set-tdma: switch the transparent bridge or TDMA of several devices on or off,
// as the status page's "Set Bridge" and "Slotwise" do. Devices without the switch ("N/A") are
// left out.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/device_action.h"
#include "cli/exit_codes.h"
#include "cli/help_format.h"
#include "cli/request_sending.h"
#include "core/operations/batch_plans.h"
#include "core/protocol/address_text.h"
#include "core/protocol/value_texts.h"
#include "core/rules/switch_settings.h"

namespace brelvo::cli {

namespace {

// Filled by the option parser. The positional `state` is limited to "on" or "off" by its check.
struct SwitchOptions {
    TargetOptions target;
    std::string state;  // "on" or "off"
};

// The flow is: find the named devices, keep those that have the switch, seed the pop-up from the
// first kept device, send one request to every kept device, then report every named device.
int RunSwitch(core::SwitchKind kind, const GlobalOptions& global, const SwitchOptions& options) {
    int exit_code = kExitSuccess;
    auto devices = FindNamedDevices(global, options.target, exit_code);
    if (!devices)
        return exit_code;
    const std::vector<core::DeviceRow> rows = TickedRowsOf(devices->records);
    const core::RowFilter filter = core::RowFilterOf(kind);
    // The filter for this switch kind drops devices without the switch. The selection fails, and
    // nothing is sent, if none are left.
    const auto selection = core::SelectConfigurableDevices(rows, filter);
    if (!selection)
        return ReportRuleFailure(selection.failure());

    // The loop finds the record that matches the first selected target, so the pop-up starts from
    // that device's current value.
    const core::ap_info_stu* first_selected = nullptr;
    for (const auto& record : devices->records) {
        if (core::RecordMac(record) == core::TargetMac(selection.output().front()))
            first_selected = &record;
    }
    core::SwitchPopup popup(kind, core::InitialSwitchValue(kind, *first_selected));
    // Any state other than "on" disables. The parser's check allows only "on" or "off".
    if (options.state == "on")
        popup.ChooseEnable();
    else
        popup.ChooseDisable();
    const core::PlannedRequest request = popup.Request();

    // PlanSameRequest sends the one request built by the pop-up to every selected device.
    const std::vector<DeviceResult> sent =
        SendAndWait(*devices->session, core::PlanSameRequest(selection.output(), request));

    // Every named device in the order named: the sent ones with their outcome, the others
    // as left out.
    std::vector<DeviceResult> results;
    const std::string_view missing_switch = kind == core::SwitchKind::kTransparentBridge
                                                ? "no transparent bridge: N/A"
                                                : "no TDMA: N/A";
    for (const core::DeviceRow& row : rows) {
        const std::string mac = core::TargetMac(row.target);
        // Devices are matched to results by MAC. A named device with no result was filtered out,
        // so it is reported as skipped with the N/A text.
        const auto result = std::find_if(sent.begin(), sent.end(),
                                         [&](const DeviceResult& r) { return r.mac == mac; });
        if (result != sent.end())
            results.push_back(*result);
        else
            results.push_back({mac, core::TargetIp(row.target), DeviceOutcome::kSkipped,
                               std::string(missing_switch)});
    }
    return FinishWithResults(results);
}

void AddSwitchCommand(CLI::App& app, CommandSet& commands, const GlobalOptions& global,
                      core::SwitchKind kind, const std::string& name, const std::string& about) {
    auto options = std::make_shared<SwitchOptions>();
    CLI::App* command = app.add_subcommand(name, about);
    // `state` is positional, so it comes right after the subcommand name, as in the example.
    command->add_option("state", options->state, "switch it on or off")
        ->required()
        ->check(CLI::IsMember({"on", "off"}))
        ->type_name("on|off");
    AddTargetOptions(*command, options->target, true);
    SetExample(*command, "brelvo-cli " + name + " on --mac 00:90:4c:0a:0b:0c,00:90:4c:0a:0b:0d");
    // `kind` is captured by value, so each of the two commands runs with its own switch kind.
    commands.Add(command, [options, &global, kind] { return RunSwitch(kind, global, *options); });
}

}  // namespace

void AddSwitchCommands(CLI::App& app, CommandSet& commands, const GlobalOptions& global) {
    AddSwitchCommand(app, commands, global, core::SwitchKind::kTransparentBridge, "set-bridge",
                     "Switch the transparent bridge of devices on or off");
    AddSwitchCommand(app, commands, global, core::SwitchKind::kTdma, "set-tdma",
                     "Switch TDMA (Slotwise) of devices on or off");
}

}  // namespace brelvo::cli
