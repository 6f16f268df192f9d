// Opening the requested file beneath the served folder, on a real folder with links.
#include "served_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_folder.h"

namespace brelvo::fileserver {
namespace {

// Links that end inside the root are served with their target's size; links that lead outside,
// whether absolute or relative, a directory and a named pipe are all refused.
TEST(ServedFolder, OpensRegularFilesBeneathTheFolderOnly) {
    test::TempFolder outside;
    outside.Write("secret.bin", "secret");
    test::TempFolder root;
    root.Write("fw.bin", "image");
    root.Write("models/14/fw.bin", "image 14");
    std::filesystem::create_symlink("fw.bin", root.path() / "latest.bin");
    // From "models", "../fw.bin" resolves to the root's fw.bin, so it stays beneath the folder.
    std::filesystem::create_symlink("../fw.bin", root.path() / "models" / "up.bin");
    std::filesystem::create_symlink(outside.path() / "secret.bin", root.path() / "absolute.bin");
    // This relative link climbs out of the root into the other temporary folder, which it reaches
    // only if both folders share one parent.
    std::filesystem::create_symlink("../" + outside.path().filename().string() + "/secret.bin",
                                    root.path() / "relative.bin");
    // A named pipe exists under the root but is not a regular file.
    ASSERT_EQ(::mkfifo((root.path() / "pipe.bin").c_str(), 0600), 0);

    std::string why;
    const auto folder = ServedFolder::Open(root.path(), why);
    ASSERT_TRUE(folder) << why;

    struct Case {
        const char* relative;
        std::optional<uint64_t> size;
        ErrorCode code;
    };
    // The sizes are the bytes written: "image" is 5 and "image 14" is 8; "fw.bin/x" uses a file as
    // a folder and is not found.
    const Case cases[] = {
        {"fw.bin", 5, {}},
        {"models/14/fw.bin", 8, {}},
        {"latest.bin", 5, {}},
        {"models/up.bin", 5, {}},
        {"missing.bin", std::nullopt, ErrorCode::kFileNotFound},
        {"fw.bin/x", std::nullopt, ErrorCode::kFileNotFound},
        {"absolute.bin", std::nullopt, ErrorCode::kAccessViolation},
        {"relative.bin", std::nullopt, ErrorCode::kAccessViolation},
        {"models", std::nullopt, ErrorCode::kAccessViolation},
        {"pipe.bin", std::nullopt, ErrorCode::kAccessViolation},
    };
    for (const Case& c : cases) {
        const OpenResult result = folder->OpenForReading(c.relative);
        if (c.size) {
            // The problem's message is printed to explain a file that should have opened.
            ASSERT_TRUE(result.file) << c.relative << ": " << result.problem.message;
            EXPECT_EQ(result.file->size(), *c.size) << c.relative;
        } else {
            EXPECT_FALSE(result.file) << c.relative;
            EXPECT_EQ(result.problem.code, c.code) << c.relative << ": " << result.problem.message;
        }
    }
}

TEST(ServedFolder, AMissingFolderIsNamed) {
    std::string why;
    // Open fails on a missing folder and puts its path into `why`.
    EXPECT_FALSE(ServedFolder::Open("/nonexistent/brelvo-images", why));
    EXPECT_NE(why.find("/nonexistent/brelvo-images"), std::string::npos) << why;
}

}  // namespace
}  // namespace brelvo::fileserver
