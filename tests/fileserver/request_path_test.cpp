/*
 * Checks CheckRequestedName, which turns a client's file name into a path relative to the served
 * folder or refuses it with an error code.
 */
#include "request_path.h"

#include <gtest/gtest.h>

namespace brelvo::fileserver {
namespace {

TEST(RequestPath, RefusesWhatCouldLeaveTheFolder) {
    struct Case {
        const char* asked;
        std::optional<std::string> relative;
        ErrorCode code;
    };
    // Dots inside a name pass, while a ".." component is refused even in "a/..", which ends
    // inside; an absolute path is an access violation, a name that reduces to nothing is not
    // found, and "./" and doubled slashes are dropped.
    const Case cases[] = {
        {"fw.bin", "fw.bin", {}},
        {"./fw.bin", "fw.bin", {}},
        {"models/14//fw.bin", "models/14/fw.bin", {}},
        {"fw..bin", "fw..bin", {}},
        {"..fw.bin", "..fw.bin", {}},
        {"../x", std::nullopt, ErrorCode::kAccessViolation},
        {"a/../../x", std::nullopt, ErrorCode::kAccessViolation},
        {"a/..", std::nullopt, ErrorCode::kAccessViolation},
        {"/etc/passwd", std::nullopt, ErrorCode::kAccessViolation},
        {"", std::nullopt, ErrorCode::kFileNotFound},
        {".", std::nullopt, ErrorCode::kFileNotFound},
        {"./", std::nullopt, ErrorCode::kFileNotFound},
    };
    for (const Case& c : cases) {
        const PathCheck check = CheckRequestedName(c.asked);
        EXPECT_EQ(check.relative, c.relative) << c.asked;
        // The code is compared only for refused names.
        if (!c.relative) {
            EXPECT_EQ(check.problem.code, c.code) << c.asked;
        }
    }
}

}  // namespace
}  // namespace brelvo::fileserver
