// The upgrade's file server without a program: records its starts and stops, and is seen
// running (or not) as the test says.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/operations/file_server_control.h"

namespace brelvo::test {

class FakeFileServer : public core::FileServerControl {
public:
    bool comes_up = true;       // whether a started server is seen running
    int running_from_look = 1;  // the look (1, 2, ...) from which it is seen
    std::optional<core::FileServerProblem> launch_problem;
    std::string last_error;
    std::vector<std::filesystem::path> started;
    int stops = 0;
    int looks = 0;
    bool running = false;

    std::optional<core::FileServerProblem> Start(const std::filesystem::path& folder) override {
        started.push_back(folder);
        running = comes_up && !launch_problem;
        return launch_problem;
    }
    void Stop() override {
        ++stops;
        running = false;
    }
    bool IsRunning() override { return running && ++looks >= running_from_look; }
    std::string LastError() override { return last_error; }
};

}  // namespace brelvo::test
