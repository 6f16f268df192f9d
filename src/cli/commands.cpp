/*
 * Runs the sub-command the command line chose and registers the options shared by every
 * sub-command. CLI11 range-checks those options while parsing.
 */
#include "cli/commands.h"

#include "cli/exit_codes.h"

namespace brelvo::cli {

int CommandSet::RunSelected(const CLI::App& app) const {
    // The first chosen sub-command with a registered run decides the exit status. When none is
    // chosen or registered, the status is bad input.
    for (const CLI::App* command : app.get_subcommands()) {
        const auto run = runs_.find(command);
        if (run != runs_.end())
            return run->second();
    }
    return kExitBadInput;
}

void AddGlobalOptions(CLI::App& app, GlobalOptions& options) {
    app.add_option("--retransmission-max", options.retransmission_max,
                   "repeats of an unanswered request, 0 to 100 (default: Setting.ini's)")
        ->check(CLI::Range(0, 100))
        ->type_name("N");
    app.add_option("--retransmission-interval", options.retransmission_interval_ms,
                   "milliseconds between the repeats, 0 to 600000 (default: Setting.ini's)")
        ->check(CLI::Range(0, 600000))
        ->type_name("MS");
}

}  // namespace brelvo::cli
