// The help of brelvo-cli as a Linux tool prints it: each option with its value written as a
// person types it (`--format table|json|csv`), the default and whether it is required in words
// after the description, descriptions wrapped to the terminal's usual 80 columns, and every
// sub-command listed with an example of its use.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

namespace brelvo::cli {

class HelpFormatter final : public CLI::Formatter {
public:
    HelpFormatter();

    void SetExample(const CLI::App* command, std::string example);

    std::string make_option(const CLI::Option* option, bool is_positional) const override;
    std::string make_option_name(const CLI::Option* option, bool is_positional) const override;
    std::string make_option_opts(const CLI::Option* option) const override;
    std::string make_option_desc(const CLI::Option* option) const override;
    std::string make_subcommand(const CLI::App* command) const override;
    std::string make_footer(const CLI::App* command) const override;

private:
    std::map<const CLI::App*, std::string> examples_;
};

// Gives a sub-command its example: listed under it in the top-level help and shown at the end
// of its own. The command must have been added to an application that uses HelpFormatter.
void SetExample(CLI::App& command, const std::string& example);

// "NAME" at the left, the description wrapped beside it, as every entry of the help shows.
std::string HelpEntry(const std::string& name, const std::string& description);

}  // namespace brelvo::cli
