/*
 * Checks the CSV export of the device list: how single fields are quoted, the header and the row
 * layout for stored devices followed by found-only ones, and the file form written with a UTF-8
 * byte order mark. WriteDeviceCsv writes to a stream, while WriteDeviceCsvFile opens a path,
 * writes the same rows and returns false when the file cannot be created or flushed. The file
 * tests run in a fixture that makes a fresh temporary folder for each test and removes it
 * afterwards.
 */
#include "core/rules/device_csv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "test_bytes.h"

namespace brelvo::core {
namespace {

// A station of model NV-114 (code 14) as it reports itself.
ap_info_stu Station(std::string_view name) {
    // Builds an online station with every column filled, so one row exercises all twelve columns.
    ap_info_stu record = ZeroRecord();
    SetRecordMac(record, "00:1a:2b:3c:4d:5e");
    record.ap_type = 14;
    record.ap_status = kStatusOnline;
    record.work_mode = kModeStation;
    record.up_time = 90061;  // 1 day, 1 hour, 1 minute, 1 second
    const uint8_t ip[4] = {192, 168, 0, 254};
    std::memcpy(record.ip, ip, 4);
    WriteTextField(record.ap_name, record.ap_name_len, name);
    WriteTextField(record.version, record.version_len, "V2.1.7");
    WriteTextField(record.ssid, record.ssid_len, "backhaul");
    record.channel = 149;
    record.bridge_transparent = 1;
    record.tdmaEn = 0;
    return record;
}

// Turns hex text into raw bytes held in a string, so a byte order mark or a UTF-8 sequence can be
// joined to the expected CSV text.
std::string Bytes(std::string_view hex) {
    const auto bytes = test::Hex(hex);
    return {bytes.begin(), bytes.end()};
}

// The header, like every row, ends in CRLF.
constexpr std::string_view kHeader =
    "Location,Type,IP,MAC,OperationMode,SSID,Channel,Version,Transparent bridge,Slotwise,Time,"
    "Reported\r\n";

// A field is quoted only when it holds a comma, double quote, LF or CR; quotes inside are doubled,
// and empty or non-ASCII text passes through unchanged.
TEST(DeviceCsv, FieldsAreQuotedOnlyWhenTheyMust) {
    const struct {
        std::string_view text;
        std::string_view field;
    } cases[] = {
        {"roof", "roof"},
        {"", ""},
        {"north, upper", "\"north, upper\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"\xE5\x8C\x97\xE5\xA1\x94", "\xE5\x8C\x97\xE5\xA1\x94"},  // 北塔, untouched
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvField(c.text), c.field) << c.text;
}

TEST(DeviceCsv, StoredThenFoundDevicesUnderOneHeader) {
    const ap_info_stu stored = Station("mast, \"east\"\nlower");
    ap_info_stu found = ZeroRecord();
    SetRecordMac(found, "00:90:4c:0a:0b:0d");
    found.ap_type = 14;
    found.ap_status = kStatusFoundOnly;
    WriteTextField(found.version, found.version_len, "V2.1");

    std::ostringstream out;
    WriteDeviceCsv(out, std::span(&stored, 1), std::span(&found, 1));
    EXPECT_EQ(out.str(), std::string(kHeader) +
                             "\"mast, \"\"east\"\"\nlower\",NV-114,192.168.0.254,00:1a:2b:3c:4d:5e,"
                             "Station,backhaul,149,V2.1.7,On2,Off2,1 1:1:1,yes\r\n"
                             ",NV-114,0.0.0.0,00:90:4c:0a:0b:0d,,,,V2.1,,,,no\r\n");
}

class DeviceCsvFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder name joins the run's random seed and the test name, so each test in a run
        // gets its own folder.
        folder_ =
            std::filesystem::temp_directory_path() /
            ("brelvo_csv_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Reads in binary so the byte order mark and the CRLF endings are compared exactly.
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder_;
};

TEST_F(DeviceCsvFile, StartsWithTheByteOrderMarkAndKeepsChineseNamesInUtf8) {
    const ap_info_stu stored = Station("\xE5\x8C\x97\xE5\xA1\x94");  // 北塔
    const auto path = folder_ / "devices.csv";
    ASSERT_TRUE(WriteDeviceCsvFile(path, std::span(&stored, 1)));
    EXPECT_EQ(Read(path), Bytes("EF BB BF") + std::string(kHeader) + Bytes("E5 8C 97 E5 A1 94") +
                              ",NV-114,192.168.0.254,00:1a:2b:3c:4d:5e,Station,backhaul,149,"
                              "V2.1.7,On2,Off2,1 1:1:1,yes\r\n");
}

TEST_F(DeviceCsvFile, AnEmptyListStillHasItsHeader) {
    const auto path = folder_ / "empty.csv";
    // An empty span still writes the byte order mark and the header.
    ASSERT_TRUE(WriteDeviceCsvFile(path, {}));
    EXPECT_EQ(Read(path), Bytes("EF BB BF") + std::string(kHeader));
}

TEST_F(DeviceCsvFile, AFileThatCannotBeWrittenIsAFailure) {
    const ap_info_stu stored = Station("roof");
    // A path whose parent folder does not exist and a path that is itself a folder both give
    // false.
    EXPECT_FALSE(WriteDeviceCsvFile(folder_ / "missing" / "devices.csv", std::span(&stored, 1)));
    EXPECT_FALSE(WriteDeviceCsvFile(folder_, std::span(&stored, 1)));  // a folder
    // A disk that is full takes nothing; the bytes only fail when they are flushed.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(WriteDeviceCsvFile("/dev/full", std::span(&stored, 1)));
    }
}

}  // namespace
}  // namespace brelvo::core
