// reboot and restore: request 9 or 10 to every named device, access points with a bridged
// station first, as the reboot and restore pages send them.
#include <memory>
#include <vector>

#include "cli/commands.h"
#include "cli/device_action.h"
#include "cli/exit_codes.h"
#include "cli/help_format.h"
#include "cli/request_sending.h"
#include "core/operations/reset_job.h"
#include "core/protocol/address_text.h"

namespace brelvo::cli {

namespace {

// When FindNamedDevices returns nothing, it has already set exit_code, which is returned
// unchanged. Device selection rules are checked before any plan is built, so a rule failure sends
// nothing. FinishWithResults turns the per-device lines into the exit status.
int RunReset(core::ResetKind kind, const GlobalOptions& global, const TargetOptions& options) {
    int exit_code = kExitSuccess;
    auto devices = FindNamedDevices(global, options, exit_code);
    if (!devices)
        return exit_code;
    const std::vector<core::DeviceRow> rows = TickedRowsOf(devices->records);
    const auto selection = core::SelectDevices(rows);
    if (!selection)
        return ReportRuleFailure(selection.failure());

    core::DeviceStore& store = devices->session->store();
    // The order of sends is set by core::PlanReset, and the details and results follow that order.
    const std::vector<core::PlannedSend> plan = core::PlanReset(kind, selection.output(), store);
    std::vector<std::string> details;
    // One detail per planned send, in plan order, so each lines up with its result from
    // SendAndWait. A device without a bridged station gets an empty detail.
    for (const core::PlannedSend& send : plan) {
        details.push_back(
            store.HasBridgedStation(core::TargetMac(send.target)) ? "has a bridged station" : "");
    }
    return FinishWithResults(SendAndWait(*devices->session, plan, details));
}

// Shared by reboot and restore; only `kind`, the name and the description differ. `kind` is
// captured by value, and `global` by reference, so `global` must outlive the app.
void AddResetCommand(CLI::App& app, CommandSet& commands, const GlobalOptions& global,
                     core::ResetKind kind, const std::string& name, const std::string& about) {
    auto options = std::make_shared<TargetOptions>();
    CLI::App* command = app.add_subcommand(name, about);
    AddTargetOptions(*command, *options, true);
    SetExample(*command, "brelvo-cli " + name + " --mac 00:90:4c:0a:0b:0c,00:90:4c:0a:0b:0d");
    commands.Add(command, [options, &global, kind] { return RunReset(kind, global, *options); });
}

}  // namespace

// Both commands are registered in the same way; only the ResetKind and the texts differ.
void AddResetCommands(CLI::App& app, CommandSet& commands, const GlobalOptions& global) {
    AddResetCommand(app, commands, global, core::ResetKind::kReboot, "reboot",
                    "Restart devices (access points with a bridged station first)");
    AddResetCommand(app, commands, global, core::ResetKind::kRestore, "restore",
                    "Restore the factory settings of devices (access points with a bridged "
                    "station first)");
}

}  // namespace brelvo::cli
