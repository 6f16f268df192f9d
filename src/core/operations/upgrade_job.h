// The firmware upgrade as one job for the window's dialog and the command-line tool alike: the
// run's state machine (core/rules/upgrade_run.h) on the real store, engine and file server.
// The face calls Tick once a second (its own timer, or a test's hand) and shows what the job
// reports through UpgradeView. The job keeps no thread: the looks for the file server before
// the requests go out (3, 4 and 5 seconds after the start) fall on the run's own ticks, so a
// test's clock drives them as well.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine/device_engine.h"
#include "core/operations/file_server_control.h"
#include "core/protocol/device_record.h"
#include "core/protocol/request_blocks.h"
#include "core/rules/upgrade_run.h"
#include "core/store/device_store.h"

namespace brelvo::core {

// What the face shows of the run.
class UpgradeView {
public:
    virtual ~UpgradeView() = default;

    virtual void ShowProgress(const UpgradeProgress& progress) = 0;
    virtual void ShowDeviceStatus(std::string_view mac, uint32_t status) = 0;
    // While running the image cannot be changed.
    virtual void SetRunning(bool running) = 0;
    // The file server is not running as the requests go out, so the devices cannot fetch the
    // image: said once, before their statuses start to tell it.
    virtual void ShowFileServerProblem(const FileServerProblem& problem) = 0;
    // The run is over; the face closes.
    virtual void Close() = 0;
};

struct UpgradeOrder {
    std::vector<device_target> targets;  // every chosen device, in list order
    uint16_t type = 1;                   // only devices of this model are upgraded
    std::filesystem::path image;         // the image's full path
};

// The payload naming the image: its file name and its size (0 when it cannot be read).
upgrade_file_info UpgradeFileInfoOf(const std::filesystem::path& image);

class UpgradeJob final : private UpgradeRunHost {
public:
    // The looks for the file server, in ticks after the start.
    static constexpr int kFirstLook = 3;
    static constexpr int kLastLook = 5;

    UpgradeJob(DeviceEngine& engine, DeviceStore& store, FileServerControl& file_server,
               UpgradeView& view, UpgradeOrder order);
    // Stops the file server when the run started it, whatever state the run is in.
    ~UpgradeJob() override;
    UpgradeJob(const UpgradeJob&) = delete;
    UpgradeJob& operator=(const UpgradeJob&) = delete;

    // The operator's confirmation: the file server starts and the transfer phase begins.
    void Start();
    // One second of the run.
    void Tick();
    // Ends the run at once (the dialog's close button, an interrupted tool): no more requests
    // go out and the file server stops. Requests already sent are not withdrawn.
    void Stop();

    bool started() const { return started_; }
    bool finished() const { return stopped_ || run_.finished(); }
    const UpgradeProgress& progress() const { return progress_; }
    const std::vector<device_target>& type_targets() const { return run_.type_targets(); }
    const upgrade_file_info& image() const { return image_; }
    // Set once the requests went out without a running file server.
    const std::optional<FileServerProblem>& file_server_problem() const { return problem_; }

private:
    // UpgradeRunHost
    uint32_t DeviceStatus(std::string_view mac) override;
    void ClearUpgradeFail(std::string_view mac) override;
    void SendRequest(const device_target& target, uint16_t message,
                     std::span<const uint8_t> payload) override;
    void SearchDevices() override;
    void ShowProgress(const UpgradeProgress& progress) override;
    void ShowDeviceStatus(std::string_view mac, uint32_t status) override;
    void SetRunning(bool running) override;
    void StartFileServer() override;
    void StopFileServer() override;
    void StartWorker() override;
    void Close() override;

    void LookForFileServer();

    DeviceEngine& engine_;
    DeviceStore& store_;
    FileServerControl& file_server_;
    UpgradeView& view_;
    std::filesystem::path folder_;
    upgrade_file_info image_;
    UpgradeRun run_;
    UpgradeProgress progress_;

    bool started_ = false;
    bool stopped_ = false;
    bool server_started_ = false;
    std::optional<FileServerProblem> launch_problem_;
    std::optional<FileServerProblem> problem_;
    // Ticks since the start while the looks for the file server are still to come.
    std::optional<int> look_tick_;
};

}  // namespace brelvo::core
