/*
 * Runs one TFTP fetch from the command line. It parses the HOST[:PORT]/FILE target into fetch
 * settings and starts a TftpFetch whose data callback feeds a CRC-32 of every received byte. It
 * then drives the fetch until Ended and prints one line of figures. The loop waits on the fetch's
 * socket no longer than its next deadline and passes readable data to OnReadable. It calls OnTime
 * on every pass, read or not, so the fetch's timers run.
 */
#include "fetch_once.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "firmware_image.h"
#include "tftp_fetch.h"

namespace brelvo::devsim {

int FetchOnce(const Options& options) {
    // HOST[:PORT]/FILE
    const std::string& target = options.fetch;
    const std::size_t slash = target.find('/');
    std::string host = target.substr(0, slash);
    FetchSettings settings;
    settings.server_port = options.tftp_port;
    settings.window_size = options.tftp_window;
    settings.file = target.substr(slash + 1);
    // A port in the target overrides options.tftp_port. atoi gives 0 for text that is not a
    // number, which the range check refuses with exit code 2.
    if (const std::size_t colon = host.find(':'); colon != std::string::npos) {
        const int port = std::atoi(host.c_str() + colon + 1);
        if (port <= 0 || port > 65535) {
            std::fprintf(stderr, "brelvo-devsim: bad port in %s\n", target.c_str());
            return 2;
        }
        settings.server_port = static_cast<uint16_t>(port);
        host.resize(colon);
    }
    settings.server_ip = host;

    Crc32 crc;
    const auto started = FetchClock::now();
    auto fetch = TftpFetch::Start(
        "", settings, [&crc](std::span<const uint8_t> bytes) { crc.Add(bytes); }, started);
    if (!fetch) {
        std::fprintf(stderr, "brelvo-devsim: no socket for the fetch\n");
        return 1;
    }
    // Ends with the last acknowledgement, as a command-line client does; a device lingers
    // for a repeat of the last block, a one-off fetch has nothing to linger for.
    while (!fetch->Ended()) {
        const auto now = FetchClock::now();
        // Rounded up so poll does not wake just before the deadline. Clamped to 0..1000 ms, so a
        // deadline already passed polls without waiting and the loop wakes at least once a second.
        const auto wait =
            std::chrono::ceil<std::chrono::milliseconds>(fetch->Deadline() - now).count();
        pollfd watched{fetch->fd(), POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(std::clamp<int64_t>(wait, 0, 1000))) > 0)
            fetch->OnReadable(FetchClock::now());
        fetch->OnTime(FetchClock::now());
    }
    const auto ended = FetchClock::now();
    const FetchResult& result = fetch->result();
    const auto ms = std::chrono::duration<double, std::milli>(ended - started).count();
    std::printf("fetch complete=%d bytes=%llu ms=%.1f blksize=%u windowsize=%u crc32=%08x%s%s\n",
                result.complete ? 1 : 0, static_cast<unsigned long long>(result.bytes), ms,
                result.block_size, result.window_size, crc.value(),
                result.error.empty() ? "" : " error=", result.error.c_str());
    return result.complete ? 0 : 1;
}

}  // namespace brelvo::devsim
