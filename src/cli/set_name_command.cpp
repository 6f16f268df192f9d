// set-name: renames one device, with the status page's rename rules.
#include <memory>
#include <vector>

#include "cli/commands.h"
#include "cli/device_action.h"
#include "cli/exit_codes.h"
#include "cli/help_format.h"
#include "cli/request_sending.h"
#include "core/operations/batch_plans.h"
#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"
#include "core/protocol/value_texts.h"
#include "core/rules/outgoing_names.h"
#include "core/support/text_codec.h"

namespace brelvo::cli {

namespace {

// Filled by the option parser. `--name` is required, so `name` is always set when RunSetName runs.
struct SetNameOptions {
    TargetOptions target;
    std::string name;
};

// A model whose names follow the looser of the two name rules. The stricter rule only takes
// names the looser one takes too, so a name this model refuses is refused by every device.
constexpr uint32_t kLooseNameModel = 1;

// The name is checked twice. The first check, against the looser model, runs before any search, so
// a name no device would take fails without the network. The second check, after the search, uses
// the found device's real model.
int RunSetName(const GlobalOptions& global, const SetNameOptions& options) {
    if (const auto failure =
            core::CheckDeviceName(core::Utf8ToUtf16(options.name), kLooseNameModel))
        return ReportRuleFailure(*failure);
    int exit_code = kExitSuccess;
    auto devices = FindNamedDevices(global, options.target, exit_code);
    if (!devices)
        return exit_code;
    const core::ap_info_stu& record = devices->records.front();
    // The target is built from the first found record, and `--mac` takes a single device for this
    // command.
    const core::device_target target = core::RowOf(record, true).target;

    const std::u16string name = core::Utf8ToUtf16(options.name);
    if (const auto failure = core::CheckDeviceName(name, static_cast<uint32_t>(target.type)))
        return ReportRuleFailure(*failure);
    // The checked name is cut to at most 32 UTF-8 bytes before it is compared and sent.
    const std::string new_name = core::Utf16ToUtf8(core::TruncateToUtf8Length(name, 32));

    const std::string ip = core::TargetIp(target);
    // If the name equals the one the device reports, nothing is sent, and the device is reported
    // as unchanged with exit handling through FinishWithResults.
    if (new_name == core::ReadTextField(record.ap_name, record.ap_name_len)) {
        const DeviceResult unchanged{core::TargetMac(target), ip, DeviceOutcome::kUnchanged,
                                     "already named so; nothing sent"};
        return FinishWithResults(std::span(&unchanged, 1));
    }
    // The rename plan carries the name block built from the cut name. SendAndWait sends it and
    // collects the device's result.
    const auto plan = core::PlanRename(target, core::MakeNameBlock(new_name));
    return FinishWithResults(SendAndWait(*devices->session, plan));
}

}  // namespace

void AddSetNameCommand(CLI::App& app, CommandSet& commands, const GlobalOptions& global) {
    auto options = std::make_shared<SetNameOptions>();
    CLI::App* command = app.add_subcommand("set-name", "Give one device a new name (Location)");
    AddTargetOptions(*command, options->target, false);
    command
        ->add_option("--name", options->name,
                     "the new name: at most 32 bytes of ASCII or Chinese characters")
        ->required()
        ->type_name("NAME");
    SetExample(*command, "brelvo-cli set-name --mac 00:90:4c:0a:0b:0c --name mast-west");
    commands.Add(command, [options, &global] { return RunSetName(global, *options); });
}

}  // namespace brelvo::cli
