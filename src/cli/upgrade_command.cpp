// upgrade: the upgrade dialog's run without the window. The image's size and SHA-256 come
// first, so the installer can compare them with the published ones; then the named devices of
// one model fetch it from the file server this run starts, ten at a time through the run's own
// batches, with a line per device as its status changes. The tool waits through the
// installation and ends early once every device is back with a new version (or failed), then
// reports each device's version before and after.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/device_action.h"
#include "cli/device_results.h"
#include "cli/exit_codes.h"
#include "cli/help_format.h"
#include "cli/interruption.h"
#include "core/operations/file_server_control.h"
#include "core/operations/upgrade_job.h"
#include "core/operations/upgrade_outcomes.h"
#include "core/protocol/address_text.h"
#include "core/protocol/value_texts.h"
#include "core/rules/batch_selection.h"
#include "core/rules/upgrade_setup.h"
#include "core/support/hex_text.h"
#include "core/support/sha256.h"
#include "core/support/text_codec.h"

namespace brelvo::cli {

namespace {

using Clock = core::DeviceEngine::Clock;

// How often, while the devices install, the tool searches and asks the devices that went ahead
// for their reports, so that one back with its new firmware is seen at once.
constexpr int kFollowUpEveryTicks = 5;

// `type` stays empty unless `--type` is given, and then the first device's model is used.
// `no_wait` ends the loop once installation begins.
struct UpgradeOptions {
    TargetOptions target;
    std::string image;
    std::optional<int> type;
    bool no_wait = false;
};

// The run as the terminal shows it: a line per event, and on a terminal a progress line that
// the next line overwrites.
class TerminalView final : public core::UpgradeView {
public:
    // The progress line is only drawn when standard output is a terminal, so piped output gets no
    // escape sequences.
    TerminalView() : progress_line_(::isatty(STDOUT_FILENO) == 1) {}

    // The phase is recorded even without a terminal, because RunUpgrade reads it to tell when
    // installation has begun.
    void ShowProgress(const core::UpgradeProgress& progress) override {
        phase_ = progress.phase;
        if (!progress_line_)
            return;
        // `\r\033[K` moves to the line start and clears the line. No newline follows, so the next
        // progress or Line call overwrites it.
        std::cout << "\r\033[K" << progress.label << "  " << progress.position << "/"
                  << progress.maximum << " s" << std::flush;
        progress_shown_ = true;
    }
    // The per-device lines come from the outcomes, which also know the versions.
    void ShowDeviceStatus(std::string_view, uint32_t) override {}
    void SetRunning(bool) override {}
    void ShowFileServerProblem(const core::FileServerProblem& problem) override {
        Line(ProblemText(problem));
    }
    void Close() override {}

    // Clears a drawn progress line first, so an event line never shares a line with it.
    void Line(const std::string& text) {
        if (progress_shown_)
            std::cout << "\r\033[K";
        progress_shown_ = false;
        std::cout << text << "\n" << std::flush;
    }
    int phase() const { return phase_; }

    // The kNotRunning case falls through to the shared text, which appends the reason when there
    // is one. For example, a reason of "port in use" gives "the file server is not running: port
    // in use".
    static std::string ProblemText(const core::FileServerProblem& problem) {
        using Kind = core::FileServerProblem::Kind;
        switch (problem.kind) {
            case Kind::kSettingsNotWritten:
                return "the file server's settings cannot be written";
            case Kind::kNotStarted:
                return "the file server cannot be started";
            case Kind::kNotRunning:
                break;
        }
        return "the file server is not running" +
               (problem.reason.empty() ? std::string() : ": " + problem.reason);
    }

private:
    bool progress_line_;
    bool progress_shown_ = false;
    // The phase starts at 1. The run loop treats phase 2 as the installation phase.
    int phase_ = 1;
};

// The new version is appended only when it differs from the version before.
std::string DeviceLine(const core::DeviceUpgrade& device) {
    std::string line = core::TargetMac(device.target) + "  " + core::TargetIp(device.target) +
                       "  " + core::StatusText(device.status);
    if (device.version_now != device.version_before)
        line += "  " + device.version_now;
    return line;
}

// `waited`: whether the tool waited through the installation.
DeviceResult ResultOf(const core::DeviceUpgrade& device, bool waited) {
    // The outcome starts as acknowledged. Only a failed upgrade, or a device with no answer,
    // lowers it.
    DeviceResult result{core::TargetMac(device.target), core::TargetIp(device.target),
                        DeviceOutcome::kAcknowledged, ""};
    const std::string versions = device.version_before + " -> " + device.version_now;
    const core::UpgradeEnd end = core::UpgradeOutcomes::EndOf(device);
    // With `--no-wait`, a device that went ahead but has not answered yet is reported as
    // installing and acknowledged, not as without an answer.
    if (!waited && device.went_ahead && end == core::UpgradeEnd::kNoAnswer) {
        result.detail = "installing (" + core::StatusText(device.status) + "), not waited for";
        return result;
    }
    switch (end) {
        case core::UpgradeEnd::kUpgraded:
            result.detail = "upgraded: " + versions;
            break;
        case core::UpgradeEnd::kSameVersion:
            result.detail = "back, version unchanged: " + device.version_now;
            break;
        case core::UpgradeEnd::kFailed:
            result.outcome = DeviceOutcome::kRefused;
            result.detail = "upgrade failed; version " + device.version_now;
            break;
        case core::UpgradeEnd::kNoAnswer:
            result.outcome = DeviceOutcome::kNoAnswer;
            result.detail = "not back with a new version (" + core::StatusText(device.status) +
                            "); version " + device.version_now;
            break;
    }
    return result;
}

int RunUpgrade(const GlobalOptions& global, const UpgradeOptions& options) {
    const std::filesystem::path image(options.image);
    // The path rule is checked before the file is read.
    if (const auto failure = core::CheckUpgradePath(core::Utf8ToUtf16(options.image)))
        return ReportRuleFailure(*failure);
    std::error_code error;
    // The error_code overload keeps a missing path from throwing. A path that is not a regular
    // file, or a file that cannot be hashed, leaves `digest` empty.
    const auto digest = std::filesystem::is_regular_file(image, error)
                            ? core::FileSha256(image)
                            : std::optional<core::Sha256Digest>();
    if (!digest) {
        std::cerr << "brelvo-cli: cannot read the image " << options.image << "\n";
        return kExitBadInput;
    }
    // Size and hash are printed before any device search, so they show up even if no device is
    // found.
    std::cout << "image " << image.filename().string() << "  " << core::ImageFileSize(image)
              << " bytes  sha256 " << core::HexText(*digest) << "\n";

    int exit_code = kExitSuccess;
    auto devices = FindNamedDevices(global, options.target, exit_code);
    if (!devices)
        return exit_code;
    const std::vector<core::device_target> targets =
        core::CollectTickedDevices(TickedRowsOf(devices->records), core::RowFilter::kAll);
    const int type = options.type.value_or(targets.front().type);

    core::UpgradeOrder order{targets, static_cast<uint16_t>(type), image};
    core::ServiceFileServer file_server;
    TerminalView view;
    CliSession& session = *devices->session;
    core::UpgradeJob job(session.engine(), session.store(), file_server, view, std::move(order));
    // When no named device is of the chosen model, the run ends before the job or the file server
    // is started.
    if (job.type_targets().empty()) {
        std::cerr << "brelvo-cli: no named device is of model " << type << "\n";
        return kExitBadInput;
    }
    std::cout << "model " << core::ModelText(static_cast<uint32_t>(type)) << " (" << type
              << "): " << job.type_targets().size() << " of " << targets.size()
              << " devices upgraded, ten at a time\n";
    // Named devices of other models get a skipped line, but no result entry.
    for (const core::device_target& target : targets) {
        if (target.type != type)
            view.Line(core::TargetMac(target) + "  " + core::TargetIp(target) +
                      "  skipped (model " + core::ModelText(static_cast<uint32_t>(target.type)) +
                      ")");
    }

    core::UpgradeOutcomes outcomes(session.store(), job.type_targets());
    core::DeviceEngine& engine = session.engine();
    const std::stop_token stop = InterruptionToken();
    // The change count is read before Start, so changes caused by starting the job are not missed
    // by the first wait.
    uint64_t seen = engine.ChangeCount();
    job.Start();
    auto next_tick = Clock::now() + core::UpgradeRun::kTickPeriod;
    int install_ticks = 0;
    while (!job.finished() && !stop.stop_requested()) {
        // AwaitChange returns on a store change, at the tick deadline, or on interruption. It
        // gives back the count to wait from next.
        seen = engine.AwaitChange(seen, next_tick, stop);
        // Refresh returns the indices of devices whose state changed, and each of them gets a
        // status line.
        for (const std::size_t k : outcomes.Refresh())
            view.Line(DeviceLine(outcomes.devices()[k]));
        // A wake-up from a change before the deadline only prints lines. Adding the period to
        // `next_tick`, rather than to the current time, keeps the ticks on a fixed cadence.
        if (Clock::now() < next_tick)
            continue;
        next_tick += core::UpgradeRun::kTickPeriod;
        job.Tick();
        // The stop conditions and follow-ups apply only once the job reports phase 2, the
        // installation.
        if (view.phase() != 2)
            continue;
        if (options.no_wait || outcomes.AllSettled())
            break;
        // On every fifth installation tick, the tool searches again and asks the awaited devices
        // for reports.
        if (++install_ticks % kFollowUpEveryTicks == 0) {
            engine.SearchDevices();
            core::AskForReports(engine, outcomes.AwaitedBack());
        }
    }
    // Stop comes before the final Refresh, so the results include the last changes seen.
    job.Stop();
    outcomes.Refresh();

    std::vector<DeviceResult> results;
    for (const core::DeviceUpgrade& device : outcomes.devices())
        results.push_back(ResultOf(device, !options.no_wait));
    // Printing an empty line through Line clears any progress line before the results are printed.
    view.Line("");
    return FinishWithResults(results);
}

}  // namespace

void AddUpgradeCommand(CLI::App& app, CommandSet& commands, const GlobalOptions& global) {
    auto options = std::make_shared<UpgradeOptions>();
    CLI::App* command = app.add_subcommand(
        "upgrade", "Upgrade the firmware of devices of one model from an image file (.bin)");
    AddTargetOptions(*command, options->target, true, "--macs");
    command->add_option("--image", options->image, "the firmware image, a .bin or .BIN file")
        ->required()
        ->type_name("FILE.bin");
    command
        ->add_option("--type", options->type,
                     "model code of the devices to upgrade; named devices of other models are "
                     "left out (default: the first device's)")
        ->type_name("CODE");
    // This flag only changes the loop's exit and how ResultOf words devices that are still
    // installing.
    command->add_flag("--no-wait", options->no_wait,
                      "end once the devices were told to install, without waiting for them to "
                      "come back");
    SetExample(*command, "brelvo-cli upgrade --mac 00:90:4c:0a:0b:0c --image firmware.bin");
    commands.Add(command, [options, &global] { return RunUpgrade(global, *options); });
}

}  // namespace brelvo::cli
