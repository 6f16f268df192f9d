/*
 * Turns the operations layer's send results into per-device result lines. SendAndWait sends the
 * plan with the run's interruption token and a wait limit built from the transport's
 * retransmission count and interval. It then maps result i with details[i`, or with an empty
 * detail when `details` is shorter. ResultLineOf starts from an acknowledged line carrying the
 * caller's detail and overwrites the outcome and detail for every other SendOutcome.
 */
#include "cli/request_sending.h"

#include "cli/interruption.h"
#include "core/protocol/address_text.h"

namespace brelvo::cli {

DeviceResult ResultLineOf(const core::SendResult& sent, std::string detail) {
    DeviceResult line{core::TargetMac(sent.target), core::TargetIp(sent.target),
                      DeviceOutcome::kAcknowledged, std::move(detail)};
    switch (sent.outcome) {
        case core::SendOutcome::kAcknowledged:
            break;
        case core::SendOutcome::kRefused:
            line.outcome = DeviceOutcome::kRefused;
            line.detail = "answered with a failure result";
            break;
        case core::SendOutcome::kGivenUp:
        // Given up and unsettled look the same to the user, and neither keeps the caller's detail.
        case core::SendOutcome::kUnsettled:
            line.outcome = DeviceOutcome::kNoAnswer;
            line.detail.clear();
            break;
        case core::SendOutcome::kNotSent:
            line.outcome = DeviceOutcome::kUnreachable;
            line.detail = "no local address in its subnet";
            break;
        case core::SendOutcome::kStopped:
            // A stop reports the request as not sent, not as a device that failed to answer.
            line.outcome = DeviceOutcome::kNotSent;
            line.detail = "interrupted";
            break;
    }
    return line;
}

std::vector<DeviceResult> SendAndWait(CliSession& session, std::span<const core::PlannedSend> plan,
                                      std::span<const std::string> details) {
    const core::TransportSettings& transport = session.transport();
    const std::vector<core::SendResult> sent = core::SendPlanAndWait(
        InterruptionToken(), session.engine(), plan,
        core::AnswerWaitLimit(transport.retransmission_max, transport.retransmission_interval));
    std::vector<DeviceResult> lines;
    lines.reserve(sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i)
        lines.push_back(ResultLineOf(sent[i], i < details.size() ? details[i] : std::string()));
    return lines;
}

}  // namespace brelvo::cli
