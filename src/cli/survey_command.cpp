// survey: asks one device which access points it hears, as the bridge wizard's first page does,
// and lists them strongest first: a table for people, CSV or JSON (keys are the survey table's
// column names) for scripts.
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/device_action.h"
#include "cli/device_listing.h"
#include "cli/exit_codes.h"
#include "cli/help_format.h"
#include "cli/interruption.h"
#include "core/operations/survey_job.h"
#include "core/protocol/address_text.h"
#include "core/rules/batch_selection.h"
#include "core/rules/wireless/site_survey.h"
#include "core/support/translation.h"

namespace brelvo::cli {

namespace {

using Json = nlohmann::ordered_json;

// `seconds` starts at the survey's own wait limit, and `--seconds` shows this as its default.
struct SurveyOptions {
    TargetOptions target;
    int seconds = static_cast<int>(core::kSurveyWaitLimit.count());
    ListingFormat format = ListingFormat::kTable;
};

// The cells of one access point in the order the tool prints them.
std::vector<std::string> Cells(const core::config_otherwl_basic& entry) {
    // `int{}` makes the one-byte signal field print as a number instead of as a character. The
    // other cells come from the survey row, with the SSID made printable and the security text
    // translated.
    const core::SurveyRow row = core::MakeSurveyRow(entry);
    return {std::to_string(int{entry.signal}) + " dBm", PrintableText(row.ssid), row.mac,
            row.channel, core::Translate(row.security)};
}

// The header row comes first, with translated column titles, so PrintAlignedRows pads the headers
// and the cells together.
void PrintTable(std::ostream& out, const std::vector<core::config_otherwl_basic>& access_points) {
    std::vector<std::vector<std::string>> rows{
        {core::Translate("SingleStrength"), core::Translate("SingleName"), "MAC",
         core::Translate("Channel"), core::Translate("Secure")}};
    for (const auto& entry : access_points)
        rows.push_back(Cells(entry));
    PrintAlignedRows(out, rows);
}

void PrintCsv(std::ostream& out, const std::vector<core::config_otherwl_basic>& access_points) {
    // Lines end with CRLF. Only the SSID and the security text go through CsvField, while MAC and
    // channel are written as they are.
    out << "Signal,SSID,MAC,Channel,Security\r\n";
    for (const auto& entry : access_points) {
        const core::SurveyRow row = core::MakeSurveyRow(entry);
        out << int{entry.signal} << "," << CsvField(row.ssid) << "," << row.mac << ","
            << row.channel << "," << CsvField(row.security) << "\r\n";
    }
}

void PrintJson(std::ostream& out, const std::vector<core::config_otherwl_basic>& access_points) {
    // Unlike the table and CSV, the JSON holds the raw numeric codes for channel, security mode,
    // extension channel and bandwidth, not their display texts.
    Json list = Json::array();
    for (const auto& entry : access_points) {
        Json item;
        item["mac"] = core::MacBytesToText(entry.mac);
        item["ssid"] = core::ReadTextField(entry.ssid, entry.ssid_len);
        item["signal"] = int{entry.signal};
        item["channel"] = int{entry.channel};
        item["secure_mode"] = int{entry.secure_mode};
        item["exchannel"] = int{entry.exchannel};
        item["bandwidth"] = int{entry.bandwidth};
        list.push_back(std::move(item));
    }
    // An access point may send an SSID that is not UTF-8; it must not end the listing.
    out << list.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
}

int RunSurveyCommand(const GlobalOptions& global, const SurveyOptions& options) {
    int exit_code = kExitSuccess;
    auto devices = FindNamedDevices(global, options.target, exit_code);
    if (!devices)
        return exit_code;
    // The survey is run against the first found device only.
    const core::device_target target = core::RowOf(devices->records.front(), true).target;
    const core::SurveyResult survey =
        core::RunSurvey(InterruptionToken(), devices->session->engine(), devices->session->store(),
                        target, std::chrono::seconds(options.seconds));
    // An interrupted survey prints nothing and ends with its own exit status.
    if (Interrupted())
        return kExitInterrupted;
    // `sent` is false when the request could not go out. That device is then reported as
    // unreachable, and no list is printed.
    if (!survey.sent) {
        const DeviceResult unreachable{core::TargetMac(target), core::TargetIp(target),
                                       DeviceOutcome::kUnreachable,
                                       "no local address in its subnet"};
        return FinishWithResults(std::span(&unreachable, 1));
    }
    switch (options.format) {
        case ListingFormat::kTable:
            PrintTable(std::cout, survey.access_points);
            break;
        case ListingFormat::kCsv:
            PrintCsv(std::cout, survey.access_points);
            break;
        case ListingFormat::kJson:
            PrintJson(std::cout, survey.access_points);
            break;
    }
    // An incomplete answer still prints what arrived, then warns on stderr and ends with
    // kExitNoAnswer.
    if (survey.complete)
        return kExitSuccess;
    std::cerr << "brelvo-cli: " << core::TargetMac(target) << " did not finish its answer within "
              << options.seconds << " s; listed what arrived\n";
    return kExitNoAnswer;
}

}  // namespace

void AddSurveyCommand(CLI::App& app, CommandSet& commands, const GlobalOptions& global) {
    auto options = std::make_shared<SurveyOptions>();
    CLI::App* command = app.add_subcommand(
        "survey", "List the access points one device hears (its site survey), strongest first");
    AddTargetOptions(*command, options->target, false);
    // CLI::Range refuses values outside 1 to 3600 while parsing.
    command
        ->add_option("--seconds", options->seconds,
                     "how long to wait for the device's last survey packet, 1 to 3600 seconds")
        ->check(CLI::Range(1, 3600))
        ->capture_default_str()
        ->type_name("SECONDS");
    // The map lets `--format` accept these three words, in any letter case, and store the matching
    // enum.
    const std::map<std::string, ListingFormat> formats{{"table", ListingFormat::kTable},
                                                       {"json", ListingFormat::kJson},
                                                       {"csv", ListingFormat::kCsv}};
    command->add_option("--format", options->format, "how to print the list")
        ->transform(CLI::CheckedTransformer(formats, CLI::ignore_case))
        ->default_str("table")
        ->type_name("table|json|csv");
    SetExample(*command, "brelvo-cli survey --mac 00:90:4c:0a:0b:0c --format csv");
    commands.Add(command, [options, &global] { return RunSurveyCommand(global, *options); });
}

}  // namespace brelvo::cli
