// bridge: makes one device the station end of a bridge with an access point it hears, as the
// bridge wizard does: a survey, the access point's security as the wizard preselects it, the
// key and the addressing checked by the wizard's rules, then the one bridge request.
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
#include "cli/interruption.h"
#include "cli/request_sending.h"
#include "core/operations/bridge_job.h"
#include "core/operations/survey_job.h"
#include "core/protocol/address_text.h"
#include "core/rules/batch_selection.h"
#include "core/rules/wireless/bridge_wizard.h"
#include "core/support/text_codec.h"

namespace brelvo::cli {

namespace {

// CLI11 fills these while parsing and RunBridgeCommand reads them later. An unset optional means
// the option was not given, which the help text calls keeping the device's own value.
struct BridgeOptions {
    TargetOptions target;
    std::string access_point;  // store key text
    std::string key;
    std::optional<std::string> ip;
    std::optional<std::string> mask;
    std::optional<std::string> gateway;
};

// An absent option stays absent instead of becoming an empty UTF-16 text, so the bridge choices
// can tell "not given" from empty.
std::optional<std::u16string> Utf16(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    return core::Utf8ToUtf16(*text);
}

// The steps run in a fixed order: find the device, check that the wizard may open, survey, match
// the access point, plan under the rules, then send one request. Every exit before RunBridge sends
// nothing.
int RunBridgeCommand(const GlobalOptions& global, const BridgeOptions& options) {
    int exit_code = kExitSuccess;
    auto devices = FindNamedDevices(global, options.target, exit_code);
    if (!devices)
        return exit_code;
    CliSession& session = *devices->session;
    // Records come back in the order named, and this command takes exactly one --mac, so front()
    // is that device.
    const core::ap_info_stu& station = devices->records.front();
    if (!core::CanOpenBridgeWizard(station)) {
        std::cerr << "brelvo-cli: " << core::ModeSwitchMessage() << "\n";
        return kExitBadInput;
    }
    // The target is taken from the device's row built as ticked, as the batch rules build it.
    const core::device_target target = core::RowOf(station, true).target;

    const core::SurveyResult survey =
        core::RunSurvey(InterruptionToken(), session.engine(), session.store(), target);
    // An interrupted survey stops the run before anything is judged or sent.
    if (Interrupted())
        return kExitInterrupted;
    // A survey that could not go out becomes one unreachable result line. That way the exit status
    // comes from the same results path as a sent bridge.
    if (!survey.sent) {
        const DeviceResult unreachable{core::TargetMac(target), core::TargetIp(target),
                                       DeviceOutcome::kUnreachable,
                                       "no local address in its subnet"};
        return FinishWithResults(std::span(&unreachable, 1));
    }
    // The --ap-mac value was already normalized by MacArgument when it is looked up among the
    // surveyed access points.
    const auto access_point = core::FindSurveyedAp(survey.access_points, options.access_point);
    if (!access_point) {
        // The message gives how many access points the survey heard and whether the survey was
        // incomplete, so the operator can tell a missed access point from a short survey.
        std::cerr << "brelvo-cli: " << core::TargetMac(target) << " does not hear "
                  << options.access_point << " (its survey lists " << survey.access_points.size()
                  << (survey.complete ? "" : ", incomplete") << "); nothing sent\n";
        return kExitNotFound;
    }

    const core::BridgeChoices choices{core::Utf8ToUtf16(options.key), Utf16(options.ip),
                                      Utf16(options.mask), Utf16(options.gateway)};
    // The store's known addresses go to the wizard's rules; a store that cannot list them counts
    // as knowing none.
    const auto planned =
        core::PrepareBridge(station, *access_point, choices,
                            session.store().GetAllIp().value_or(std::vector<std::string>{}));
    // A failed rule prints its message and exits with the bad-input status before any bridge
    // request.
    if (!planned)
        return ReportRuleFailure(planned.failure());

    const core::TransportSettings& transport = session.transport();
    // How long to wait for the answer comes from the session transport's retransmission count and
    // interval.
    const core::SendResult sent = core::RunBridge(
        InterruptionToken(), session.engine(), planned.output(),
        core::AnswerWaitLimit(transport.retransmission_max, transport.retransmission_interval));
    // The SSID is read with the survey's own length field, so the text is cut to the reported
    // length.
    const std::string ssid = core::ReadTextField(access_point->ssid, access_point->ssid_len);
    DeviceResult line =
        ResultLineOf(sent, "bridged to " + options.access_point + " \"" + ssid + "\"");
    // A refusal replaces the detail with the device's numeric result, e.g. "answered with result
    // 3".
    if (sent.outcome == core::SendOutcome::kRefused)
        line.detail = "answered with result " + std::to_string(int{sent.result});
    return FinishWithResults(std::span(&line, 1));
}

}  // namespace

// The options live in a shared_ptr held by the run function. They outlive this call, and CLI11
// writes into the same object that RunBridgeCommand reads later.
void AddBridgeCommand(CLI::App& app, CommandSet& commands, const GlobalOptions& global) {
    auto options = std::make_shared<BridgeOptions>();
    CLI::App* command = app.add_subcommand(
        "bridge", "Make one device the station of a bridge with an access point its survey lists");
    // Passing false allows one device only: --mac takes exactly one value, and repeating it is a
    // parse error.
    AddTargetOptions(*command, options->target, false);
    command
        ->add_option("--ap-mac", options->access_point,
                     "MAC address (BSSID) of the access point, as the survey lists it")
        ->required()
        ->check(MacArgument())
        ->type_name("MAC");
    command
        ->add_option("--key", options->key,
                     "the access point's key: WPA pass phrase, or WEP key 1 (10 or 26 hex "
                     "digits are taken as hexadecimal)")
        ->type_name("KEY");
    command->add_option("--ip", options->ip, "the device's new address (default: its own)")
        ->check(AddressArgument())
        ->type_name("A.B.C.D");
    command->add_option("--mask", options->mask, "its new subnet mask (default: its own)")
        ->check(AddressArgument())
        ->type_name("A.B.C.D");
    // Only the gateway accepts an empty text; --ip and --mask must be full addresses.
    command
        ->add_option("--gateway", options->gateway,
                     "its new gateway; 0.0.0.0 for none (default: its own)")
        ->check(AddressArgument(true))
        ->type_name("A.B.C.D");
    SetExample(*command,
               "brelvo-cli bridge --mac 00:90:4c:0a:0b:0c --ap-mac 02:90:4c:0a:0b:0d --key "
               "secret-pass");
    // global is captured by reference, so it must outlive the command set.
    commands.Add(command, [options, &global] { return RunBridgeCommand(global, *options); });
}

}  // namespace brelvo::cli
