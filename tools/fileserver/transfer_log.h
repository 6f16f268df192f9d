// The server's log: one line when it starts or cannot start, and one line per transfer, also
// per refused request (client, file, bytes, options, time, resends, outcome), appended to the
// log file FileServer.ini names, or written to stderr when it names none. The line that says why
// the server cannot run goes to stderr in any case.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "read_transfer.h"
#include "tftp_packet.h"

namespace brelvo::fileserver {

struct TransferRecord {
    std::string client;                   // "a.b.c.d:port"
    std::string file;                     // as the client named it
    uint64_t bytes = 0;                   // acknowledged by the client
    std::span<const TftpOption> options;  // acknowledged
    std::chrono::milliseconds time{0};
    uint32_t resends = 0;
    std::string outcome;
};

std::string TransferLine(const TransferRecord& record);

// How a transfer ended, in the log's words.
std::string OutcomeOf(const ReadTransfer& transfer, int retries);

// A name from the network, fit for one log line: bytes outside printable ASCII, and the
// quote and backslash, as \xNN.
std::string Printable(std::string_view text);

class ServerLog {
public:
    // An empty path: stderr only. False from `ok` when the file cannot be opened (the lines
    // then go to stderr).
    explicit ServerLog(const std::filesystem::path& file);

    bool ok() const { return ok_; }
    void Line(std::string_view text);
    // The one line of a server that cannot run; the upgrade dialog shows what follows "error: ".
    void Error(std::string_view text);

private:
    std::mutex mutex_;
    std::ofstream file_;
    bool ok_ = true;
};

}  // namespace brelvo::fileserver
