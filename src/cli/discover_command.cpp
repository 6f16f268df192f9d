// discover: searches as the status page does and lists every device, or, with --watch, keeps
// searching and prints what happens on the segment as it happens.
#include <chrono>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <span>

#include "cli/commands.h"
#include "cli/device_listing.h"
#include "cli/exit_codes.h"
#include "cli/help_format.h"
#include "cli/interruption.h"
#include "cli/watch_lines.h"
#include "core/operations/fresh_search.h"
#include "core/operations/segment_watch.h"

namespace brelvo::cli {

namespace {

// The defaults are what the help prints. The seconds range of 1 to 3600 is enforced by the
// option's check, not here.
struct DiscoverOptions {
    int seconds = 10;
    ListingFormat format = ListingFormat::kTable;
    bool watch = false;
};

// Far more than one segment holds; the whole list in one page.
constexpr int kWholeList = 1'000'000;

// An interruption is how a watch ends: not a failure.
int RunWatch(CliSession& session) {
    // The callback is given events in batches. Each batch gets one timestamp, so all of its lines
    // show the same time. Flushing after each batch makes lines show up at once even when stdout
    // is a pipe.
    core::WatchSegment(InterruptionToken(), session.engine(), session.store(),
                       [](std::span<const core::WatchEvent> events) {
                           const auto now = std::chrono::system_clock::now();
                           for (const core::WatchEvent& event : events)
                               std::cout
                                   << WatchLine(event, now)
                                          .dump(-1, ' ', false,
                                                nlohmann::ordered_json::error_handler_t::replace)
                                   << "\n";
                           std::cout << std::flush;
                       });
    return kExitSuccess;
}

// A failed session start returns kExitEnvironment before anything is sent. With --watch, the
// one-shot search and the listing are both skipped.
int RunDiscover(const GlobalOptions& global, const DiscoverOptions& options) {
    const auto session = CliSession::Start(global);
    if (!session)
        return kExitEnvironment;
    if (options.watch)
        return RunWatch(*session);
    // The predicate never returns true, so the search runs for the full time unless the run is
    // interrupted.
    core::SearchUntil(InterruptionToken(), session->engine(), std::chrono::seconds(options.seconds),
                      [] { return false; });
    // An interrupted search prints no list at all, not even a partial one.
    if (Interrupted())
        return kExitInterrupted;

    // Asks for page 1 with a page size of kWholeList. If no page comes back, the list is empty and
    // the online count is 0.
    const auto page = session->store().QueryDevices(core::kSortIp, true, "", kWholeList, 1);
    const std::vector<core::ap_info_stu> stored =
        page ? page->devices : std::vector<core::ap_info_stu>{};
    const std::vector<core::ap_info_stu> found =
        session->engine().ListFoundDevices(std::numeric_limits<std::size_t>::max(), "");
    // The spans point into the local vectors, which outlive the call.
    PrintListing(std::cout, {stored, found, page ? page->online_count : 0}, options.format);
    return kExitSuccess;
}

}  // namespace

void AddDiscoverCommand(CLI::App& app, CommandSet& commands, const GlobalOptions& global) {
    // The options live in a shared_ptr because the run callback uses them after this function
    // returns. `global` is captured by reference, so it must outlive the app.
    auto options = std::make_shared<DiscoverOptions>();
    CLI::App* command = app.add_subcommand(
        "discover", "Search the local network for devices and list them (searches every 3 s)");
    auto* seconds =
        command->add_option("--seconds", options->seconds, "how long to search, 1 to 3600 seconds")
            ->check(CLI::Range(1, 3600))
            ->capture_default_str()
            ->type_name("SECONDS");
    const std::map<std::string, ListingFormat> formats{{"table", ListingFormat::kTable},
                                                       {"json", ListingFormat::kJson},
                                                       {"csv", ListingFormat::kCsv}};
    auto* format = command->add_option("--format", options->format, "how to print the list")
                       ->transform(CLI::CheckedTransformer(formats, CLI::ignore_case))
                       ->default_str("table")
                       ->type_name("table|json|csv");
    // Giving --watch together with --seconds or --format makes the parse fail, which main reports
    // as bad input.
    command->add_flag("--watch", options->watch, kWatchLinesHelp)
        ->excludes(seconds)
        ->excludes(format);
    SetExample(*command, "brelvo-cli discover --seconds 5 --format json");
    commands.Add(command, [options, &global] { return RunDiscover(global, *options); });
}

}  // namespace brelvo::cli
