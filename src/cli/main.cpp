// brelvo-cli: the engine and the store of the window, driven from the command line.
#include <algorithm>
#include <iostream>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/help_format.h"
#include "cli/interruption.h"
#include "core/support/system_info.h"
#include "core/support/translation.h"

int main(int argc, char** argv) {
    using namespace brelvo::cli;
    // The language is loaded from the program's folder before any command is set up.
    brelvo::core::LoadLanguage(brelvo::core::GetProgramFolder());
    // It lives until main returns, so the signals stay watched through the whole run of the
    // selected command.
    const InterruptionWatch interruptions;

    CLI::App app("Finds the wireless devices on the local network and changes their settings.",
                 "brelvo-cli");
    // Exactly one sub-command must be given; zero or two is a parse error.
    app.require_subcommand(1);
    // Before the sub-commands are added: each takes the formatter and the help flag over.
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_help_flag("-h,--help", "print this help and exit");
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    // Lets a sub-command pass options it does not know to the top-level app, so global options may
    // follow the sub-command name.
    app.fallthrough();
    app.footer(
        "Exit status: 0 done, 1 sockets unavailable, 2 bad input (nothing sent), 3 a device was "
        "not found (nothing sent), 4 a device did not answer, 5 a device refused.");
    GlobalOptions global;
    AddGlobalOptions(app, global);
    CommandSet commands;
    AddDiscoverCommand(app, commands, global);
    AddSetNameCommand(app, commands, global);
    AddSetIpCommand(app, commands, global);
    AddResetCommands(app, commands, global);
    AddSwitchCommands(app, commands, global);
    AddConfigureCommand(app, commands, global);
    AddSurveyCommand(app, commands, global);
    AddBridgeCommand(app, commands, global);
    AddUpgradeCommand(app, commands, global);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        // app.exit prints the requested help and returns its exit code.
        return app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return app.exit(help);
    } catch (const CLI::ParseError& error) {
        std::string message = error.what();
        // Newlines in CLI11's message are turned into blanks, so the error prints as one line
        // after the "brelvo-cli: " prefix.
        std::replace(message.begin(), message.end(), '\n', ' ');
        std::cerr << "brelvo-cli: " << message << "\n";
        return kExitBadInput;
    }
    // Parsing has succeeded here; the command set runs the chosen sub-command's callback and
    // returns its exit code.
    return commands.RunSelected(app);
}
