/*
 * Tests the INI reader and writer. IniFile::Parse and Load build a file in memory, and Find and
 * Get look keys up by section. GetProfileString and WriteProfileString read and rewrite files on
 * disk. Lookups ignore letter case and blanks around names, take the first section and first key
 * of a name, and drop a matching pair of quotes. Writes change only the line they target, or add
 * it after the last key of the first matching section, creating the file and its folders when
 * missing. Writes refuse keys or values whose line breaks would add lines.
 */
#include "core/support/ini_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_folder.h"

namespace brelvo::core {
namespace {

// A file with the things the profile-string lookup has to get right.
constexpr std::string_view kSample =
    "\xEF\xBB\xBF; a comment line\r\n"
    "[Setting]\r\n"
    "retransmission_max = 5 \r\n"
    "Retransmission_Max=6\r\n"
    "quoted=\"  two words  \"\r\n"
    "single='x'\r\n"
    "half=\"open\r\n"
    "empty=\r\n"
    "no equals sign\r\n"
    "=no key\r\n"
    "; key=commented\r\n"
    "[ Color ]\r\n"
    "LineColor=1,2,3\r\n"
    "[setting]\r\n"
    "late=from the second section\r\n"
    "retransmission_max=7\r\n";

// The other lines also yield no key: a line with nothing before the equals sign, a comment line
// starting with a semicolon, and a line with no equals sign. Looking up "", "; key" or "no equals
// sign" therefore finds nothing. The byte order mark before the first comment does not stop
// [Setting] being found.
TEST(IniFileTest, LookupFollowsTheProfileStringRules) {
    const IniFile file = IniFile::Parse(kSample);
    const struct {
        const char* section;
        const char* key;
        std::optional<std::string> expected;
    } cases[] = {
        {"Setting", "retransmission_max", "5"},  // trimmed; the first of three wins
        {"SETTING", "RETRANSMISSION_MAX", "5"},  // letter case of neither name counts
        {" Setting ", "retransmission_max", "5"},
        {"Setting", "quoted", "  two words  "},  // quotes dropped, the blanks inside kept
        {"Setting", "single", "x"},
        {"Setting", "half", "\"open"},  // no matching quote: kept as written
        {"Setting", "empty", ""},
        {"Setting", "no equals sign", std::nullopt},
        {"Setting", "", std::nullopt},
        {"Setting", "; key", std::nullopt},
        {"Setting", "LineColor", std::nullopt},  // belongs to another section
        {"color", "linecolor", "1,2,3"},         // blanks around a section name do not count
        {"Setting", "late", std::nullopt},       // only the first section of a name counts
        {"Nowhere", "retransmission_max", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(file.Find(c.section, c.key), c.expected) << c.section << "/" << c.key;
    // Get falls back only when the key is missing. An empty value is still a value, so "empty"
    // gives "" and not the fallback.
    EXPECT_EQ(file.Get("Setting", "missing", "fallback"), "fallback");
    EXPECT_EQ(file.Get("Setting", "empty", "fallback"), "");
}

// A missing file loads as an empty IniFile rather than failing, so GetProfileString returns its
// default.
TEST(IniFileTest, MissingFileReadsAsEmpty) {
    const test::TempFolder folder;
    EXPECT_TRUE(IniFile::Load(folder.path() / "none.ini").empty());
    EXPECT_EQ(GetProfileString(folder.path() / "none.ini", "A", "b", "default"), "default");
}

// The limit counts characters, not bytes. Each of these Chinese characters takes three UTF-8
// bytes, so a limit of 2 keeps six bytes and never cuts inside a character. A limit of 0 returns
// the whole value, and the default is cut to the limit too.
TEST(IniFileTest, LengthLimitCountsCharactersAndNeverSplitsOne) {
    const test::TempFolder folder;
    const auto file = folder.Write("t.ini", "[A]\nascii=abcdef\nchinese=中文字符\n");
    EXPECT_EQ(GetProfileString(file, "A", "ascii", "", 4), "abcd");
    EXPECT_EQ(GetProfileString(file, "A", "chinese", "", 2), "中文");
    EXPECT_EQ(GetProfileString(file, "A", "chinese", "", 4), "中文字符");
    EXPECT_EQ(GetProfileString(file, "A", "chinese", "", 0), "中文字符");
    EXPECT_EQ(GetProfileString(file, "A", "missing", "long default", 4), "long");
}

// Only the value line is rewritten, and its key takes the case the caller gave ("directory"). The
// comment, Port and the other section's Directory stay as they were.
TEST(IniFileTest, WriteKeepsTheRestOfTheFile) {
    const test::TempFolder folder;
    const auto file = folder.Write("FileServer.ini",
                                   "; written by hand\n[SERVER]\nPort=6969\nDirectory=/old\n"
                                   "[Other]\nDirectory=/untouched\n");
    ASSERT_TRUE(WriteProfileString(file, "server", "directory", "/srv/firmware"));
    EXPECT_EQ(test::ReadWholeFile(file),
              "; written by hand\n[SERVER]\nPort=6969\ndirectory=/srv/firmware\n"
              "[Other]\nDirectory=/untouched\n");
}

// Each write rereads the file, so Port lands after Directory in SERVER, while the new section Log
// goes at the end of the file.
TEST(IniFileTest, WriteAddsKeyToItsSectionAndCreatesWhatIsMissing) {
    const test::TempFolder folder;
    const auto file = folder.path() / "service" / "FileServer.ini";
    ASSERT_TRUE(WriteProfileString(file, "SERVER", "Directory", "/a"));
    ASSERT_TRUE(WriteProfileString(file, "SERVER", "Port", "69"));
    ASSERT_TRUE(WriteProfileString(file, "Log", "Level", "1"));
    EXPECT_EQ(test::ReadWholeFile(file), "[SERVER]\nDirectory=/a\nPort=69\n[Log]\nLevel=1\n");
    EXPECT_EQ(GetProfileString(file, "server", "directory", ""), "/a");
}

// The key is added right after x=1, before the blank line of the first [A], not in the later [A]
// that already holds y. The read then gives 3, because only the first section of a name counts.
TEST(IniFileTest, WriteGoesToTheFirstSectionOfTheName) {
    const test::TempFolder folder;
    const auto file = folder.Write("t.ini", "[A]\nx=1\n\n[B]\ny=0\n[A]\ny=2\n");
    ASSERT_TRUE(WriteProfileString(file, "A", "y", "3"));
    EXPECT_EQ(test::ReadWholeFile(file), "[A]\nx=1\ny=3\n\n[B]\ny=0\n[A]\ny=2\n");
    EXPECT_EQ(GetProfileString(file, "A", "y", ""), "3");
}

// Set stores the value so that it reads back trimmed and unquoted, as a written line would. This
// holds both in memory and after a Serialize and Parse round trip.
TEST(IniFileTest, SetValueReadsBackAsTheWrittenLineWould) {
    IniFile file = IniFile::Parse("[A]\n");
    file.Set("A", "k", "  \"v\"  ");
    EXPECT_EQ(file.Find("A", "k"), "v");
    EXPECT_EQ(IniFile::Parse(file.Serialize()).Find("A", "k"), "v");
}

TEST(IniFileTest, ByteOrderMarksBeforeTheFirstHeaderSurviveAWrite) {
    // A file server's folder written into a file that an editor saved with byte order marks:
    // the write must land in the section the reader finds, and read back after the write.
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    // However many marks lead the file, they stay in front of the header on rewrite, while the
    // CRLF line ends come back as LF, as the expected text shows.
    for (const int marks : {1, 2, 3}) {
        std::string marked;
        for (int k = 0; k < marks; ++k)
            marked += kMark;
        const test::TempFolder folder;
        const auto file =
            folder.Write("FileServer.ini", marked + "[SERVER]\r\nDirectory=/srv/old\r\n");
        EXPECT_EQ(GetProfileString(file, "SERVER", "Directory", ""), "/srv/old") << marks;
        ASSERT_TRUE(WriteProfileString(file, "SERVER", "Directory", "/srv/firmware"));
        EXPECT_EQ(GetProfileString(file, "SERVER", "Directory", ""), "/srv/firmware") << marks;
        EXPECT_EQ(test::ReadWholeFile(file), marked + "[SERVER]\nDirectory=/srv/firmware\n")
            << marks;
    }
}

// Each refused write returns false and leaves the file as first written. A bare CR is refused as
// well as LF, and in the key as well as the value.
TEST(IniFileTest, WriteRefusesLineBreaksThatWouldAddLines) {
    const test::TempFolder folder;
    const auto file = folder.Write("FileServer.ini", "[SERVER]\nDirectory=/old\n");
    EXPECT_FALSE(WriteProfileString(file, "SERVER", "Directory", "/tmp/a\n[SERVER]\nPort=1"));
    EXPECT_FALSE(WriteProfileString(file, "SERVER", "Directory", "/tmp/a\rb"));
    EXPECT_FALSE(WriteProfileString(file, "SERVER", "Dir\nectory", "/x"));
    EXPECT_EQ(test::ReadWholeFile(file), "[SERVER]\nDirectory=/old\n");
}

// A regular file stands where a folder would have to be created, so the write cannot make its path
// and returns false.
TEST(IniFileTest, WriteToAnUnwritablePlaceFails) {
    const test::TempFolder folder;
    const auto blocker = folder.Write("file", "");
    EXPECT_FALSE(WriteProfileString(blocker / "sub" / "x.ini", "A", "b", "c"));
}

}  // namespace
}  // namespace brelvo::core
