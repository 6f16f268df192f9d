// The tool's own pieces that need no network: argument texts, the printing, and how a sent
// request's end is read as answered or given up (against a scripted engine).
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "cli/arguments.h"
#include "cli/device_listing.h"
#include "cli/device_results.h"
#include "cli/request_sending.h"
#include "core/protocol/address_text.h"

namespace brelvo::cli {
namespace {

using namespace std::chrono_literals;

// NormalizeMac gives the lowercase, colon-separated key, or nullopt when the text breaks the form.
// Dashes are accepted in place of colons, but not mixed with them. Five or seven groups fail, a
// non-hex "g" fails, and dotted or empty text fails.
TEST(CliArguments, MacTextsBecomeTheStoreKey) {
    const struct {
        const char* text;
        std::optional<std::string> key;
    } cases[] = {
        {"00:90:4C:0A:0B:0C", "00:90:4c:0a:0b:0c"},
        {"00-90-4c-0a-0b-0c", "00:90:4c:0a:0b:0c"},
        {"00:90:4c:0a:0b", std::nullopt},
        {"00:90:4c:0a:0b:0c:0d", std::nullopt},
        {"00:90-4c:0a:0b:0c", std::nullopt},  // mixed separators
        {"00:90:4g:0a:0b:0c", std::nullopt},
        {"0090.4c0a.0b0c..", std::nullopt},
        {"", std::nullopt},
    };
    // Streaming the text names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeMac(c.text), c.key) << c.text;
}

// ParseAddressRange needs exactly one dash with a valid address on each side. "1-2-3" has two
// dashes, and a leading or trailing dash leaves one side empty. An octet of 256 fails, and so does
// a three-part address.
TEST(CliArguments, ARangeIsTwoAddressesAroundOneDash) {
    const auto range = ParseAddressRange("10.0.0.10-10.0.0.20");
    ASSERT_TRUE(range);
    EXPECT_EQ(range->first, "10.0.0.10");
    EXPECT_EQ(range->last, "10.0.0.20");
    for (const char* bad : {"10.0.0.10", "-10.0.0.20", "10.0.0.10-", "1-2-3", "",
                            "10.0.0.256-10.0.0.20", "10.0.0.10-10.0.0"})
        EXPECT_FALSE(ParseAddressRange(bad)) << bad;
}

TEST(CliRequestEnd, EveryEndOfARequestHasItsLine) {
    using core::SendOutcome;
    const core::device_target target = core::MakeTarget("10.0.0.5", "00:90:4c:0a:0b:0c", 1);
    const struct {
        SendOutcome sent;
        DeviceOutcome outcome;
        std::string detail;
    } cases[] = {
        {SendOutcome::kAcknowledged, DeviceOutcome::kAcknowledged, "new address 10.0.0.9"},
        {SendOutcome::kRefused, DeviceOutcome::kRefused, "answered with a failure result"},
        {SendOutcome::kGivenUp, DeviceOutcome::kNoAnswer, ""},
        {SendOutcome::kUnsettled, DeviceOutcome::kNoAnswer, ""},
        {SendOutcome::kNotSent, DeviceOutcome::kUnreachable, "no local address in its subnet"},
        {SendOutcome::kStopped, DeviceOutcome::kNotSent, "interrupted"},
    };
    for (const auto& c : cases) {
        // Every case passes the same detail text, so the table shows which outcomes keep it. Only
        // kAcknowledged passes it through. The others use a fixed text or none, and both kGivenUp
        // and kUnsettled read as no answer.
        const DeviceResult line = ResultLineOf({target, 3, c.sent, 1}, "new address 10.0.0.9");
        EXPECT_EQ(line.outcome, c.outcome);
        EXPECT_EQ(line.detail, c.detail);
        // MAC and IP come from the target whatever the outcome.
        EXPECT_EQ(line.mac, "00:90:4c:0a:0b:0c");
        EXPECT_EQ(line.ip, "10.0.0.5");
    }
}

// ExitCodeOf reduces all results to one code. {kRefused, kNoAnswer} gives 4, not 5, so the ranking
// of outcomes is not the numeric order of codes. Acknowledged, unchanged, skipped and an empty
// list all give 0.
TEST(CliResults, TheExitStatusNamesTheWorstOutcome) {
    using O = DeviceOutcome;
    const struct {
        std::vector<O> outcomes;
        int exit_code;
    } cases[] = {
        {{O::kAcknowledged, O::kUnchanged, O::kSkipped}, 0},
        {{O::kAcknowledged, O::kRefused}, 5},
        {{O::kRefused, O::kNoAnswer}, 4},
        {{O::kUnreachable}, 4},
        {{O::kNotSent, O::kNotFound}, 3},
        {{}, 0},
    };
    for (const auto& c : cases) {
        std::vector<DeviceResult> results;
        // Only the outcome matters to ExitCodeOf, so MAC and IP are arbitrary.
        for (const O outcome : c.outcomes)
            results.push_back({"m", "i", outcome, {}});
        EXPECT_EQ(ExitCodeOf(results), c.exit_code);
    }
}

// CsvField wraps a field in quotes only for a comma, a quote or a newline, and it doubles inner
// quotes. So say "hi" becomes "say ""hi""" inside outer quotes, while empty text stays empty.
TEST(CliListing, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
    EXPECT_EQ(CsvField("roof"), "roof");
    EXPECT_EQ(CsvField(""), "");
    EXPECT_EQ(CsvField("north, upper"), "\"north, upper\"");
    EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
}

// PrintableText turns each control character into a single "?". This covers ESC, tab, DEL and the
// two-byte UTF-8 form of a C1 control. Printable multibyte UTF-8 such as CJK and é passes
// unchanged.
TEST(CliListing, DeviceTextsCannotDriveTheTerminal) {
    EXPECT_EQ(PrintableText("roof\x1b[31m"), "roof?[31m");
    EXPECT_EQ(PrintableText("a\tb\x7f"), "a?b?");
    // The literal is split so "2J" is not read as more hex digits of the \x9b escape.
    EXPECT_EQ(PrintableText("x\xc2\x9b"
                            "2J"),
              "x?2J");  // C1 control sequence introducer
    EXPECT_EQ(PrintableText("北塔 é"), "北塔 é");
}

// DisplayWidth counts terminal columns, not bytes. Each CJK character, three bytes in UTF-8,
// counts 2, while the two-byte é counts 1.
TEST(CliListing, WideCharactersTakeTwoColumns) {
    EXPECT_EQ(DisplayWidth("roof"), 4u);
    EXPECT_EQ(DisplayWidth("北塔"), 4u);
    EXPECT_EQ(DisplayWidth("é"), 1u);
    EXPECT_EQ(DisplayWidth(""), 0u);
}

// DeviceNamed builds an online access-point record on a zeroed base. Only the first and last IP
// octets are set, giving 10.0.0.5.
core::ap_info_stu DeviceNamed(std::string_view name) {
    core::ap_info_stu record = core::ZeroRecord();
    core::SetRecordMac(record, "00:90:4c:0a:0b:0c");
    record.ap_type = 1;
    record.ap_status = core::kStatusOnline;
    record.work_mode = core::kModeAccessPoint;
    record.ip[0] = 10;
    record.ip[3] = 5;
    // The name is written together with the record's own length field for it.
    core::WriteTextField(record.ap_name, record.ap_name_len, name);
    return record;
}

TEST(CliListing, ANameThatIsNotUtf8StillGivesAJsonListing) {
    const auto record = DeviceNamed("bad\xff\xfe");
    std::ostringstream out;
    PrintListing(out, {std::span(&record, 1), {}, 1}, ListingFormat::kJson);
    const auto parsed = nlohmann::json::parse(out.str());
    // Each of the two invalid bytes becomes its own replacement character, so the listing still
    // parses as JSON.
    EXPECT_EQ(parsed[0]["ap_name"], "bad\xef\xbf\xbd\xef\xbf\xbd");  // two U+FFFD
    EXPECT_EQ(parsed[0]["ip"], "10.0.0.5");
}

// A found-only record, with just MAC, type and version set, must produce exactly these keys in
// this order.
TEST(CliListing, AFoundDeviceThatToldOnlyItsVersionListsOnlyWhatItTold) {
    core::ap_info_stu partial = core::ZeroRecord();
    core::SetRecordMac(partial, "00:90:4c:0a:0b:0d");
    partial.ap_type = 14;
    partial.ap_status = core::kStatusFoundOnly;
    core::WriteTextField(partial.version, partial.version_len, "V2.1");
    const auto json = FoundDeviceJson(partial);
    std::vector<std::string> keys;
    for (const auto& item : json.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"mac", "ap_type", "ap_type_str", "ap_status", "ip",
                                              "version"}));

    std::ostringstream out;
    PrintListing(out, {{}, std::span(&partial, 1), 0}, ListingFormat::kCsv);
    EXPECT_EQ(out.str(),
              "Location,Type,IP,MAC,OperationMode,SSID,Channel,Version,Transparent bridge,"
              "Slotwise,Time,Reported\r\n"
              ",NV-114,0.0.0.0,00:90:4c:0a:0b:0d,,,,V2.1,,,,no\r\n");
}

}  // namespace
}  // namespace brelvo::cli
