#include "cli/help_format.h"

#include <sstream>
#include <vector>

namespace brelvo::cli {

namespace {

constexpr std::size_t kLineWidth = 80;
constexpr std::size_t kNameColumn = 30;

// The words of a text in lines of at most `width` columns (a longer word keeps its own line).
// Line breaks of the text are kept, and the blanks a line starts with indent all its lines.
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        const std::string indent(paragraph.find_first_not_of(' ') == std::string::npos
                                     ? 0
                                     : paragraph.find_first_not_of(' '),
                                 ' ');
        std::istringstream words(paragraph);
        std::string word;
        std::string line;
        while (words >> word) {
            if (!line.empty() && line.size() + 1 + word.size() > width) {
                lines.push_back(line);
                line.clear();
            }
            line += (line.empty() ? indent : " ") + word;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

std::string HelpEntry(const std::string& name, const std::string& description) {
    std::string entry = "  " + name;
    const std::string indent(kNameColumn, ' ');
    if (description.empty())
        return entry + "\n";
    if (entry.size() + 1 > kNameColumn)
        entry += "\n" + indent;
    else
        entry += std::string(kNameColumn - entry.size(), ' ');
    const std::vector<std::string> lines = Wrap(description, kLineWidth - kNameColumn);
    for (std::size_t k = 0; k < lines.size(); ++k)
        entry += (k == 0 ? "" : "\n" + indent) + lines[k];
    return entry + "\n";
}

HelpFormatter::HelpFormatter() {
    column_width(kNameColumn);
}

void HelpFormatter::SetExample(const CLI::App* command, std::string example) {
    examples_[command] = std::move(example);
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool is_positional) const {
    return HelpEntry(make_option_name(option, is_positional) + make_option_opts(option),
                     make_option_desc(option));
}

std::string HelpFormatter::make_option_name(const CLI::Option* option, bool is_positional) const {
    if (is_positional)
        return option->get_name(true, false);
    // "-h, --help", as Linux tools write a short and a long name.
    std::string names = option->get_name(false, true);
    std::string spaced;
    for (const char c : names) {
        spaced += c;
        if (c == ',')
            spaced += ' ';
    }
    return spaced;
}

std::string HelpFormatter::make_option_opts(const CLI::Option* option) const {
    if (option->get_type_size() == 0)
        return {};
    // The value as the option's type name writes it; CLI11 appends the checks' own texts after
    // a colon ("INT:INT in [1 - 3600]"), which the descriptions say in words instead.
    std::string value = option->get_type_name();
    value = value.substr(0, value.find(':'));
    return value.empty() ? std::string() : " " + value;
}

std::string HelpFormatter::make_option_desc(const CLI::Option* option) const {
    std::string description = option->get_description();
    if (option->get_required())
        description += " (required)";
    else if (!option->get_default_str().empty())
        description += " (default: " + option->get_default_str() + ")";
    return description;
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const {
    std::string entry = HelpEntry(command->get_name(), command->get_description());
    // A command line is copied, not read as prose: never wrapped.
    const auto example = examples_.find(command);
    if (example != examples_.end())
        entry += "      e.g. " + example->second + "\n";
    return entry;
}

std::string HelpFormatter::make_footer(const CLI::App* command) const {
    std::string footer;
    std::istringstream lines(command->get_footer());
    std::string line;
    while (std::getline(lines, line)) {
        const bool indented = line.empty() || line.front() == ' ';
        for (const std::string& part :
             indented ? std::vector<std::string>{line} : Wrap(line, kLineWidth))
            footer += part + "\n";
    }
    return footer;
}

void SetExample(CLI::App& command, const std::string& example) {
    if (const auto help = std::dynamic_pointer_cast<HelpFormatter>(command.get_formatter()))
        help->SetExample(&command, example);
    command.footer("Example:\n  " + example + "\n\n" + command.get_footer());
}

}  // namespace brelvo::cli
