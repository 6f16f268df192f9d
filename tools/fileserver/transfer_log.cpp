/*
 * Formats transfer records and outcomes as single log lines. Each line is written either to an
 * appended log file, with a local time stamp, or to stderr. Printable escapes names that come from
 * the network, TransferLine joins a record's fields, and OutcomeOf turns a transfer's final state
 * into words. ServerLog uses one mutex, so lines written from several lane threads do not mix.
 */
#include "transfer_log.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace brelvo::fileserver {

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Example: a"b followed by a newline becomes a\x22b\x0a. Five chars hold the backslash,
        // the x, two hex digits and the NUL.
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

std::string TransferLine(const TransferRecord& record) {
    std::string options;
    for (const TftpOption& option : record.options) {
        if (!options.empty())
            options += ',';
        options += option.name + "=" + option.value;
    }
    char time[32];
    // Milliseconds are shown as seconds with three decimals: 1234 ms prints as 1.234.
    std::snprintf(time, sizeof time, "%.3f", static_cast<double>(record.time.count()) / 1000.0);
    return "client=" + record.client + " file=\"" + Printable(record.file) +
           "\" bytes=" + std::to_string(record.bytes) +
           " options=" + (options.empty() ? "-" : options) + " time=" + time +
           "s resends=" + std::to_string(record.resends) + " outcome=" + record.outcome;
}

std::string OutcomeOf(const ReadTransfer& transfer, int retries) {
    switch (transfer.state()) {
        case TransferState::kRunning:
            return "stopped";
        case TransferState::kComplete:
            return "complete";
        case TransferState::kGivenUp:
            return "given-up (no answer after " + std::to_string(retries) + " resends)";
        case TransferState::kCancelledByClient:
            return "cancelled-by-client (" + Printable(transfer.client_message()) + ")";
        case TransferState::kIllegalPacket:
            return "ended (illegal packet from the client)";
        case TransferState::kReadFailed:
            return "failed (the file could not be read)";
    }
    // Reached only for a state value outside the cases above.
    return "ended";
}

ServerLog::ServerLog(const std::filesystem::path& file) {
    // With an empty path no file is opened and ok_ stays true, so the lines go to stderr.
    if (file.empty())
        return;
    file_.open(file, std::ios::app);
    ok_ = file_.is_open();
}

void ServerLog::Line(std::string_view text) {
    // The transfer lanes log from their own threads; a line is never interleaved with another.
    const std::lock_guard lock(mutex_);
    if (!file_.is_open()) {
        std::fprintf(stderr, "FileServer: %.*s\n", static_cast<int>(text.size()), text.data());
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    // Each line is flushed at once, so anyone reading the file sees it as soon as it is logged.
    file_ << stamp << " FileServer: " << text << "\n" << std::flush;
}

void ServerLog::Error(std::string_view text) {
    const std::string line = "error: " + std::string(text);
    // Whoever started the program sees why it ends, whatever the log file.
    if (file_.is_open())
        std::fprintf(stderr, "FileServer: %s\n", line.c_str());
    // When no file is open, Line writes to stderr itself, so the error reaches stderr exactly once
    // either way.
    Line(line);
}

}  // namespace brelvo::fileserver
