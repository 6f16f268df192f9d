// The upgrade job on fakes of the store, the engine and the file server, driven tick by tick:
// the file server's start and its stop on every way the run ends, the requests and when they go
// out, the file server problem the face hears of, and the batches of ten.
#include "core/operations/upgrade_job.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/operations/upgrade_outcomes.h"
#include "core/protocol/address_text.h"
#include "core/protocol/packet.h"
#include "fakes/fake_file_server.h"
#include "fakes/quiet_fakes.h"
#include "support/temp_folder.h"

namespace brelvo::core {
namespace {

// The MAC's last byte is k in two hex digits, e.g. Mac(23) gives 00:00:00:00:01:17; the mask wraps
// k to 0..255, so MACs stay distinct only for up to 256 devices.
std::string Mac(int k) {
    char text[24];
    std::snprintf(text, sizeof text, "00:00:00:00:01:%02x", k & 0xFF);
    return text;
}

// Keeps each MAC's status and version in maps; std::less<> lets find take a string_view without
// building a string, and an unknown MAC reads as status 0.
class StatusStore : public test::QuietDeviceStore {
public:
    std::map<std::string, uint32_t, std::less<>> status;
    std::map<std::string, std::string, std::less<>> version;
    std::vector<std::string> cleared;

    uint32_t GetDeviceStatus(std::string_view mac) override {
        const auto it = status.find(mac);
        return it == status.end() ? 0 : it->second;
    }
    // Every call is recorded in order; only a failed status goes back to online, any other status
    // is left as it is.
    bool ClearUpgradeFail(std::string_view mac) override {
        cleared.emplace_back(mac);
        auto it = status.find(mac);
        if (it != status.end() && it->second == kStatusUpgradeFailed)
            it->second = kStatusOnline;
        return true;
    }
    // Always returns a record: an unknown MAC gives a zeroed record with neither MAC nor version
    // written, never nullopt.
    std::optional<ap_info_stu> GetDevice(std::string_view mac) override {
        ap_info_stu record = ZeroRecord();
        const auto it = version.find(mac);
        if (it == version.end())
            return record;
        SetRecordMac(record, mac);
        WriteTextField(record.version, record.version_len, it->second);
        return record;
    }
};

// One recorded request, stamped with the tick it went out on, so tests can check when requests
// were sent as well as what they held.
struct Sent {
    std::string mac;
    uint16_t message;
    std::size_t size;
    bool retransmit;
    int tick;
};

// Records every send and every search with the fixture's current tick, and plays the device side
// of a go-ahead by changing the shared store's status.
class RecordingEngine : public test::QuietDeviceEngine {
public:
    explicit RecordingEngine(StatusStore& store) : store_(store) {}
    int tick = 0;
    std::vector<Sent> sent;
    std::vector<int> searches;

    bool SendRequest(std::string_view, uint16_t message, std::span<const uint8_t> payload,
                     std::string_view mac, bool retransmit) override {
        sent.push_back({std::string(mac), message, payload.size(), retransmit, tick});
        // A device waiting to go ahead answers 16 and is upgrading.
        if (message == kMsgUpgradeStarted && store_.GetDeviceStatus(mac) == kStatusUpgradeWaiting)
            store_.status[std::string(mac)] = kStatusUpgrading;
        // Every send counts as sent, so the job never sees a failed send from this engine.
        return true;
    }
    void SearchDevices() override { searches.push_back(tick); }

    // Returns the requests of one message in the order they were sent.
    std::vector<Sent> SentOf(uint16_t message) const {
        std::vector<Sent> out;
        for (const Sent& s : sent) {
            if (s.message == message)
                out.push_back(s);
        }
        return out;
    }

private:
    StatusStore& store_;
};

using test::FakeFileServer;

// Stamps progress and problems with the current tick; shown keeps only the last status per MAC,
// running logs each SetRunning call in order, and closed_at stays -1 unless Close was called.
class RecordingView : public UpgradeView {
public:
    int tick = 0;
    std::vector<std::pair<int, UpgradeProgress>> progress;
    std::vector<std::pair<int, FileServerProblem>> problems;
    std::vector<bool> running;
    int closed_at = -1;
    std::map<std::string, uint32_t> shown;

    void ShowProgress(const UpgradeProgress& p) override { progress.emplace_back(tick, p); }
    void ShowDeviceStatus(std::string_view mac, uint32_t status) override {
        shown[std::string(mac)] = status;
    }
    void SetRunning(bool on) override { running.push_back(on); }
    void ShowFileServerProblem(const FileServerProblem& p) override {
        problems.emplace_back(tick, p);
    }
    void Close() override { closed_at = tick; }
};

// Member order matters: the engine holds a reference to the store, so the store is declared and
// built first.
struct Fixture {
    StatusStore store;
    RecordingEngine engine{store};
    FakeFileServer server;
    RecordingView view;

    // Target k gets IP 10.0.1.(k+2) and Mac(k), and is marked online in the store; the image sits
    // in /srv/images, the folder the file server is expected to serve.
    UpgradeOrder Order(int devices, uint16_t type = 14) {
        UpgradeOrder order;
        for (int k = 0; k < devices; ++k) {
            order.targets.push_back(MakeTarget("10.0.1." + std::to_string(k + 2), Mac(k), type));
            store.status[Mac(k)] = kStatusOnline;
        }
        order.type = type;
        order.image = "/srv/images/fw.bin";
        return order;
    }

    // Ticks until the run ends or `limit` seconds passed; `script` runs at the start of each.
    void Drive(UpgradeJob& job, const std::function<void(int)>& script, int limit = 400) {
        // Start comes before the first tick. Each tick sets engine and view to t before the script
        // runs, so a status the script sets at t is seen by that same Tick; the loop stops early
        // once the job reports finished.
        job.Start();
        for (int t = 1; t <= limit && !job.finished(); ++t) {
            engine.tick = t;
            view.tick = t;
            script(t);
            job.Tick();
        }
    }
};

TEST(UpgradeJob, TheFileServerServesTheImagesFolderAndStopsWhicheverWayTheRunEnds) {
    struct Case {
        const char* name;
        std::function<void(Fixture&, UpgradeJob&)> run;
        int stops;
    };
    // The four cases end the run by itself, by Stop after 10 ticks, by the only device failing at
    // tick 6, and by destroying the job after 20 ticks; each must stop the server exactly once.
    const Case cases[] = {
        {"the run's own end", [](Fixture& f, UpgradeJob& job) { f.Drive(job, [](int) {}); }, 1},
        {"the close button",
         [](Fixture& f, UpgradeJob& job) {
             f.Drive(
                 job, [](int) {}, 10);
             // The destructor runs after this Stop, and the expected single stop means it must not
             // stop the server a second time.
             job.Stop();
         },
         1},
        {"every device fails",
         [](Fixture& f, UpgradeJob& job) {
             f.Drive(job, [&f](int t) {
                 if (t == 6)
                     f.store.status[Mac(0)] = kStatusUpgradeFailed;
             });
         },
         1},
        {"the job goes away mid-run",
         [](Fixture& f, UpgradeJob& job) {
             f.Drive(
                 job, [](int) {}, 20);
         },
         1},
    };
    for (const Case& c : cases) {
        Fixture f;
        {
            // The job lives in an inner scope so its destructor has run before the server is
            // checked.
            UpgradeJob job(f.engine, f.store, f.server, f.view, f.Order(1));
            c.run(f, job);
        }
        EXPECT_EQ(f.server.started, std::vector<std::filesystem::path>{"/srv/images"}) << c.name;
        EXPECT_EQ(f.server.stops, c.stops) << c.name;
        EXPECT_FALSE(f.server.running) << c.name;
    }
}

// Without Start, Tick does nothing: no server, no request, and destroying the job stops no server
// that never started.
TEST(UpgradeJob, NothingStartsBeforeTheConfirmation) {
    Fixture f;
    {
        UpgradeJob job(f.engine, f.store, f.server, f.view, f.Order(2));
        job.Tick();
    }
    EXPECT_TRUE(f.server.started.empty());
    EXPECT_EQ(f.server.stops, 0);
    EXPECT_TRUE(f.engine.sent.empty());
}

TEST(UpgradeJob, TheRequestsGoOutOnceTheFileServerIsSeenAtTheLatestAfterThreeLooks) {
    struct Case {
        int running_from_look;  // 0: never
        int sent_at;
        bool problem;
    };
    // Each look the server is not yet seen delays the requests by one tick: seen at look 1 they go
    // at tick 3, at look 3 at tick 5; never seen, they still go at tick 5 and a problem is shown
    // at that same tick.
    const Case cases[] = {{1, 3, false}, {2, 4, false}, {3, 5, false}, {0, 5, true}};
    for (const Case& c : cases) {
        Fixture f;
        f.server.comes_up = c.running_from_look != 0;
        f.server.running_from_look = c.running_from_look;
        // The fake's last error is the reason text the problem must carry unchanged.
        f.server.last_error = "UDP port 69 needs root or the CAP_NET_BIND_SERVICE capability";
        UpgradeJob job(f.engine, f.store, f.server, f.view, f.Order(2));
        f.Drive(
            job, [](int) {}, 8);
        const auto upgrades = f.engine.SentOf(kMsgUpgrade);
        ASSERT_EQ(upgrades.size(), 2u) << c.running_from_look;
        for (const Sent& s : upgrades) {
            EXPECT_EQ(s.tick, c.sent_at) << c.running_from_look;
            EXPECT_EQ(s.size, sizeof(upgrade_file_info));
            EXPECT_TRUE(s.retransmit);
        }
        // The failed flag of every target is cleared, in target order, before the run.
        EXPECT_EQ(f.store.cleared, (std::vector<std::string>{Mac(0), Mac(1)}));
        if (c.problem) {
            ASSERT_EQ(f.view.problems.size(), 1u);
            EXPECT_EQ(f.view.problems[0].first, 5);
            EXPECT_EQ(f.view.problems[0].second,
                      (FileServerProblem{FileServerProblem::Kind::kNotRunning,
                                         "UDP port 69 needs root or the CAP_NET_BIND_SERVICE "
                                         "capability"}));
            // The job keeps the problem it showed, for later queries.
            EXPECT_EQ(job.file_server_problem(), f.view.problems[0].second);
        } else {
            EXPECT_TRUE(f.view.problems.empty());
        }
    }
}

TEST(UpgradeJob, AServerThatCouldNotBeStartedIsNamedAsSuch) {
    Fixture f;
    f.server.launch_problem = FileServerProblem{FileServerProblem::Kind::kNotStarted, {}};
    UpgradeJob job(f.engine, f.store, f.server, f.view, f.Order(1));
    f.Drive(
        job, [](int) {}, 6);
    ASSERT_EQ(f.view.problems.size(), 1u);
    EXPECT_EQ(f.view.problems[0].second.kind, FileServerProblem::Kind::kNotStarted);
    // A server that could not be started is reported, yet the one device is still sent its upgrade
    // request.
    EXPECT_EQ(f.engine.SentOf(kMsgUpgrade).size(), 1u);
}

TEST(UpgradeJob, DevicesWaitingToGoAheadAreToldToAndTheOtherModelIsOnlyMirrored) {
    Fixture f;
    UpgradeOrder order = f.Order(3);
    // The order's type is 14, so this target of type 1 gets no upgrade request; only its status is
    // shown.
    order.targets[1].type = 1;  // another model
    UpgradeJob job(f.engine, f.store, f.server, f.view, std::move(order));
    f.Drive(job, [&f](int t) {
        if (t == 8) {
            f.store.status[Mac(0)] = kStatusUpgradeWaiting;
            f.store.status[Mac(2)] = kStatusUpgradeWaiting;
        }
    });
    const auto go_aheads = f.engine.SentOf(kMsgUpgradeStarted);
    ASSERT_EQ(go_aheads.size(), 2u);
    EXPECT_EQ(go_aheads[0].mac, Mac(0));
    EXPECT_EQ(go_aheads[1].mac, Mac(2));
    EXPECT_EQ(go_aheads[0].tick, 8);
    EXPECT_EQ(f.engine.SentOf(kMsgUpgrade).size(), 2u);
    // The installation runs its 130 s from the next tick; three searches at its end.
    EXPECT_EQ(f.engine.searches, (std::vector<int>{132, 135, 138}));
    EXPECT_EQ(f.view.closed_at, 138);
    EXPECT_EQ(f.view.shown[Mac(1)], kStatusOnline);
    // Upgrading comes from RecordingEngine answering the go-ahead for a waiting device.
    EXPECT_EQ(f.view.shown[Mac(0)], kStatusUpgrading);
    // The running flag is set once at the start and cleared once at the end.
    EXPECT_EQ(f.view.running, (std::vector<bool>{true, false}));
}

TEST(UpgradeJob, MoreThanTenDevicesGoInBatchesOfTenOneAfterTheOther) {
    Fixture f;
    UpgradeJob job(f.engine, f.store, f.server, f.view, f.Order(23));
    // Each batch's devices are ready four seconds after their requests went out.
    f.Drive(job, [&f](int t) {
        // Each tick marks as waiting the devices whose request went out four ticks earlier, so a
        // batch turns ready on the tick the next batch is due.
        for (const Sent& s : f.engine.SentOf(kMsgUpgrade)) {
            if (s.tick + 4 == t)
                f.store.status[s.mac] = kStatusUpgradeWaiting;
        }
    });
    std::map<int, int> batch_sizes;
    for (const Sent& s : f.engine.SentOf(kMsgUpgrade))
        ++batch_sizes[s.tick];
    // 23 devices make batches of 10, 10 and 3, four ticks apart.
    EXPECT_EQ(batch_sizes, (std::map<int, int>{{3, 10}, {7, 10}, {11, 3}}));
    EXPECT_EQ(f.engine.SentOf(kMsgUpgradeStarted).size(), 23u);
    // The transfer phase's bar counts 120 seconds per batch.
    ASSERT_FALSE(f.view.progress.empty());
    // Three batches at 120 seconds each give 360.
    EXPECT_EQ(f.view.progress.front().second.maximum, 360);
}

TEST(UpgradeJob, ThePayloadNamesTheImageAndItsSize) {
    test::TempFolder folder;
    // 7,340,032 bytes is 7 MiB; the payload must carry the full size.
    const auto image = folder.Write("fw.bin", std::string(7'340'032, '\x5a'));
    const upgrade_file_info info = UpgradeFileInfoOf(image);
    // Only the base name goes in, and name_length 6 is the length of "fw.bin"; a missing file
    // gives size 0.
    EXPECT_EQ(std::string(info.file_name), "fw.bin");
    EXPECT_EQ(info.name_length, 6);
    EXPECT_EQ(info.file_size, 7'340'032u);
    EXPECT_EQ(UpgradeFileInfoOf(folder.path() / "missing.bin").file_size, 0u);
}

TEST(UpgradeOutcomes, EachDeviceEndsUpgradedFailedBackUnchangedOrSilent) {
    StatusStore store;
    std::vector<device_target> targets;
    for (int k = 0; k < 5; ++k) {
        targets.push_back(MakeTarget("10.0.1.9", Mac(k), 14));
        store.status[Mac(k)] = kStatusOnline;
        store.version[Mac(k)] = "V1";
    }
    UpgradeOutcomes outcomes(store, targets);
    // While every device is still online nothing has changed, so Refresh returns no indexes.
    EXPECT_TRUE(outcomes.Refresh().empty());

    for (int k = 0; k < 4; ++k)
        store.status[Mac(k)] = kStatusUpgrading;
    EXPECT_EQ(outcomes.Refresh().size(), 4u);
    EXPECT_EQ(outcomes.AwaitedBack().size(), 4u);
    EXPECT_FALSE(outcomes.AllSettled());

    store.status[Mac(0)] = kStatusOnline;  // back with its new version
    store.version[Mac(0)] = "V2";
    store.status[Mac(1)] = kStatusUpgradeFailed;
    store.status[Mac(2)] = kStatusOnline;  // back, but still V1
    store.status.erase(Mac(3));            // gone from the store: its version is remembered
    store.version.erase(Mac(3));
    // Refresh returns the indexes of the devices whose state changed; device 4 was never touched
    // and is absent.
    EXPECT_EQ(outcomes.Refresh(), (std::vector<std::size_t>{0, 1, 2, 3}));
    const auto& d = outcomes.devices();
    EXPECT_EQ(UpgradeOutcomes::EndOf(d[0]), UpgradeEnd::kUpgraded);
    EXPECT_EQ(d[0].version_before, "V1");
    EXPECT_EQ(d[0].version_now, "V2");
    EXPECT_EQ(UpgradeOutcomes::EndOf(d[1]), UpgradeEnd::kFailed);
    EXPECT_EQ(UpgradeOutcomes::EndOf(d[2]), UpgradeEnd::kSameVersion);
    EXPECT_EQ(UpgradeOutcomes::EndOf(d[3]), UpgradeEnd::kNoAnswer);
    // Device 3 is gone from the store, yet its last known version is kept.
    EXPECT_EQ(d[3].version_now, "V1");
    EXPECT_EQ(UpgradeOutcomes::EndOf(d[4]), UpgradeEnd::kNoAnswer);
    EXPECT_EQ(outcomes.AwaitedBack().size(), 2u);
    EXPECT_FALSE(outcomes.AllSettled());

    store.status[Mac(2)] = kStatusOnline;
    store.version[Mac(2)] = "V2";
    store.status[Mac(3)] = kStatusOnline;
    store.version[Mac(3)] = "V2";
    store.status[Mac(4)] = kStatusUpgradeFailed;
    outcomes.Refresh();
    EXPECT_TRUE(outcomes.AllSettled());
    EXPECT_TRUE(outcomes.AwaitedBack().empty());
}

TEST(FileServerLog, TheReasonIsTheLastErrorLine) {
    EXPECT_EQ(LastErrorIn(""), "");
    // A line without the error marker yields nothing.
    EXPECT_EQ(LastErrorIn("2025-01-01 10:00:00 FileServer: serving /srv on UDP port 69\n"), "");
    // With two error lines, only the text after the marker on the last one counts, with its
    // trailing carriage return and newline removed.
    EXPECT_EQ(LastErrorIn("x FileServer: error: first\ny FileServer: error: UDP port 69 is in use "
                          "by another program\r\n"),
              "UDP port 69 is in use by another program");
}

}  // namespace
}  // namespace brelvo::core
