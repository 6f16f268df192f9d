// Whether the window stays responsive: the real window, engine and store, with an event-loop
// probe on the window's thread, through two kinds of work.
//
//   --search --devices N   the status page's 30-second search against a simulated fleet of N
//                          (run in the system namespace of a pair, run_window_stall_bench.sh
//                          starts the fleet), with the page's refreshes every third second
//   --stored N             N devices in the store, pages of 100 rows: going to pages, sorting by
//                          every column both ways, typing a search text, refreshing
//   --search-seconds S     stop the search after S seconds (the smoke run); 0: let it run
//
// Prints one line of key=value figures per phase: the longest stall, the 99th percentile, and
// how many pings waited longer than the 50 ms goal.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/engine/device_comm.h"
#include "core/protocol/address_text.h"
#include "core/protocol/device_record.h"
#include "core/store/sql_management.h"
#include "core/support/system_info.h"
#include "event_loop_probe.h"
#include "gui/app/application.h"
#include "gui/app/main_window.h"
#include "gui/app/page_factory.h"
#include "gui/controls/ct_button_picture.h"
#include "gui/controls/ct_edit.h"
#include "gui/controls/device_grid.h"
#include "gui/views/status_page.h"

namespace {

using namespace brelvo;
using Clock = std::chrono::steady_clock;

struct Arguments {
    bool search = false;
    int devices = 0;
    int stored = 0;
    int search_seconds = 0;
};

bool Number(std::string_view text, int& out) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && out >= 0;
}

bool Parse(int argc, char** argv, Arguments& arguments) {
    for (int k = 1; k < argc; ++k) {
        const std::string_view flag = argv[k];
        if (flag == "--search") {
            arguments.search = true;
            continue;
        }
        if (k + 1 >= argc)
            return false;
        const std::string_view value = argv[++k];
        const bool ok = flag == "--devices"          ? Number(value, arguments.devices)
                        : flag == "--stored"         ? Number(value, arguments.stored)
                        : flag == "--search-seconds" ? Number(value, arguments.search_seconds)
                                                     : false;
        if (!ok)
            return false;
    }
    return arguments.search ? arguments.devices > 0 : arguments.stored > 0;
}

// Runs the window's event loop until `done` holds (asked every 20 ms) or the time is over.
void RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(20);
    QObject::connect(&check, &QTimer::timeout, [&] {
        if (elapsed.elapsed() >= limit.count() || done())
            loop.quit();
    });
    check.start();
    loop.exec();
}

void RunFor(std::chrono::milliseconds time) {
    RunUntil([] { return false; }, time);
}

// A stored device of a large site: names, SSIDs and versions that vary like real ones.
core::ap_info_stu SyntheticDevice(int k) {
    core::ap_info_stu record = core::ZeroRecord();
    char text[40];
    std::snprintf(text, sizeof text, "00:90:4c:%02x:%02x:%02x", (k >> 16) & 0xFF, (k >> 8) & 0xFF,
                  k & 0xFF);
    core::SetRecordMac(record, text);
    record.ap_type = static_cast<uint16_t>((k % 4 == 0) ? 1 : (k % 4 == 1) ? 14 : 272);
    record.work_mode = static_cast<uint8_t>(k % 3);
    record.up_time = static_cast<uint32_t>(k * 37 % 864000);
    const core::Ipv4Bytes ip = core::IpNumberToBytes(0x0A000000u + static_cast<uint32_t>(k) + 2);
    std::copy(ip.begin(), ip.end(), record.ip);
    std::snprintf(text, sizeof text, "Site-%05d", k);
    core::WriteTextField(record.ap_name, record.ap_name_len, text);
    std::snprintf(text, sizeof text, "backhaul-%03d", k % 500);
    core::WriteTextField(record.ssid, record.ssid_len, text);
    std::snprintf(text, sizeof text, "V2.%d.%d", k % 7, k % 13);
    core::WriteTextField(record.version, record.version_len, text);
    record.channel = static_cast<uint8_t>(36 + (k % 8) * 4);
    record.bridge_transparent = static_cast<uint8_t>(k % 2);
    record.tdmaEn = static_cast<uint8_t>(k % 5 == 0);
    return record;
}

void Print(const char* scenario, int devices, std::string phase, const bench::StallFigures& figures,
           const std::string& extra = "") {
    std::replace(phase.begin(), phase.end(), ' ', '_');  // one word of key=value
    std::string stalls;
    for (const auto& [at, lasted] : figures.stalls) {
        char one[48];
        std::snprintf(one, sizeof one, "%s%.0f:%.0f", stalls.empty() ? "" : ",", at, lasted);
        stalls += one;
    }
    std::printf(
        "scenario=%s devices=%d phase=%s longest_ms=%.1f p99_ms=%.1f over_goal=%zu "
        "over_goal_alone=%zu machine_ms=%.1f pings=%zu goal_ms=%lld stalls=%s%s\n",
        scenario, devices, phase.c_str(), figures.longest_ms, figures.p99_ms, figures.over_goal,
        figures.over_goal_alone, figures.machine_longest_ms, figures.pings,
        static_cast<long long>(bench::EventLoopProbe::kGoal.count()),
        stalls.empty() ? "-" : stalls.c_str(), extra.c_str());
    std::fflush(stdout);
}

int RunSearch(gui::CStatusDlg& status, bench::EventLoopProbe& probe, core::CSqlManagement& store,
              const Arguments& arguments) {
    const auto stored = [&] {
        const auto page = store.QueryDevices(core::kSortIp, true, "", 1, 1);
        return page ? page->page_count : 0;
    };
    // The search from an empty list, then a second one over the devices the first stored, as
    // an installer presses "Search" again.
    for (const std::string phase : {"search", "second search"}) {
        probe.Enter(phase);
        const auto started = Clock::now();
        status.SearchButton().click();
        long long all_stored_ms = -1;
        const auto limit = arguments.search_seconds > 0
                               ? std::chrono::milliseconds(arguments.search_seconds * 1000)
                               : std::chrono::milliseconds(40000);
        RunUntil(
            [&] {
                if (all_stored_ms < 0 && stored() >= arguments.devices)
                    all_stored_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                        Clock::now() - started)
                                        .count();
                return !status.IsSearching();
            },
            limit);
        if (status.IsSearching())
            status.SearchButton().click();  // the smoke run stops early
        // The refresh at the end of the search, and a moment after.
        RunFor(std::chrono::milliseconds(500));
        probe.Enter("");
        Print("search", arguments.devices, phase, probe.FiguresOf(phase),
              " stored=" + std::to_string(stored()) +
                  " all_stored_ms=" + std::to_string(all_stored_ms));
    }
    return 0;
}

int RunStored(gui::CStatusDlg& status, bench::EventLoopProbe& probe, const Arguments& arguments) {
    // Every action goes through the window's event loop, with a pause after it, as clicks do.
    const auto act = [&](const std::string& phase, const std::function<void()>& action) {
        probe.Enter(phase);
        QTimer::singleShot(0, &status, action);
        RunFor(std::chrono::milliseconds(120));
        probe.Enter("");
    };
    // Pages of 100 rows.
    act("page size 100", [&] { status.PageSizeBox().setCurrentIndex(3); });
    for (const int page : {2, 10, 50, arguments.stored / 100, 1})
        act("go to page", [&status, page] { status.GoToPage(page); });
    for (int column = 0; column < status.Grid().Model().columnCount(); ++column) {
        for (int twice = 0; twice < 2; ++twice)
            act("sort by a column", [&status, column] {
                status.Grid().CellClicked(gui::CDeviceGrid::kHeaderRow, column);
            });
    }
    for (const char* typed : {"S", "Si", "Sit", "Site", "Site-", "Site-0", "Site-00", "Site-001"})
        act("type a search", [&status, typed] { status.SearchBox().setText(typed); });
    act("type a search", [&status] { status.SearchBox().setText(""); });
    for (int k = 0; k < 5; ++k)
        act("refresh", [&status] { status.RefreshButton().click(); });

    const std::vector<std::string> phases{"page size 100", "go to page", "sort by a column",
                                          "type a search", "refresh"};
    for (const std::string& phase : phases)
        Print("stored", arguments.stored, phase, probe.FiguresOf(phase));
    Print("stored", arguments.stored, "all", probe.FiguresOf(phases));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Arguments arguments;
    if (!Parse(argc, argv, arguments)) {
        std::fprintf(stderr,
                     "usage: brelvo_window_stall_bench --search --devices N [--search-seconds S]"
                     "\n       brelvo_window_stall_bench --stored N\n");
        return 2;
    }
    gui::CApplicationApp application;
    application.LoadSettings(core::GetProgramFolder());
    const auto file = std::filesystem::temp_directory_path() /
                      ("brelvo-window-stall-" + std::to_string(::getpid()) + ".db");
    core::CSqlManagement store(file);
    core::CDeviceComm engine(store);
    if (!store.IsOpen() ||
        !engine.Start(application.retransmission_max(), application.retransmission_interval())) {
        std::fprintf(stderr, "brelvo_window_stall_bench: cannot open the store or the sockets\n");
        return 1;
    }
    for (int k = 0; k < arguments.stored; ++k)
        store.SaveDevice(SyntheticDevice(k));

    gui::CApplicationDlg window(
        gui::HostResources{store, engine, application.theme(), application.skin()},
        gui::CreatePage);
    window.show();
    auto* status = dynamic_cast<gui::CStatusDlg*>(window.Host().Page(gui::kPageStatus));
    if (status == nullptr)
        return 1;
    bench::EventLoopProbe probe(window);
    // The window's own start: its first refresh 100 ms after it shows.
    probe.Enter("start");
    RunFor(std::chrono::milliseconds(400));
    probe.Enter("");

    const int result = arguments.search ? RunSearch(*status, probe, store, arguments)
                                        : RunStored(*status, probe, arguments);
    Print(arguments.search ? "search" : "stored",
          arguments.search ? arguments.devices : arguments.stored, "window start",
          probe.FiguresOf("start"));
    return result;
}
