// Sending a plan through the operations layer and telling, per device, how it ended, in the
// tool's own words.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/cli_session.h"
#include "cli/device_results.h"
#include "core/operations/send_plan.h"

namespace brelvo::cli {

// The line of one sent request; `detail` is shown beside an acknowledged one.
DeviceResult ResultLineOf(const core::SendResult& sent, std::string detail);

// Sends every request in order and waits until each is answered or given up, or the run is
// interrupted. One result per request, in the same order; `details` (empty, or one per
// request) are shown beside them.
std::vector<DeviceResult> SendAndWait(CliSession& session, std::span<const core::PlannedSend> plan,
                                      std::span<const std::string> details = {});

}  // namespace brelvo::cli
