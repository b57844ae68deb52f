// online.ini: the name watchers see and how many watchers a hosted match takes; a name
// keeps at most 16 characters the text can show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/onlinesettings.h"
#include "match/online/link.h"

namespace {

// The report callback appends to said, so an empty said means the parser accepted every line
// without complaint.
TEST(OnlineSettings, TheFileGivesTheNameAndWatchersAndABadLineKeepsItsDefault) {
    std::vector<std::string> said;
    const auto report = [&said](const std::string &line) { said.push_back(line); };
    sOnlineSettings s = ParseOnlineSettings("[online]\nname = Ana\nwatchers = 3\n", report);
    EXPECT_EQ(s.name, "Ana");
    EXPECT_EQ(s.watchers, 3);
    EXPECT_TRUE(said.empty());
    // What it writes reads back the same.
    const sOnlineSettings again = ParseOnlineSettings(FormatOnlineSettings(s), report);
    EXPECT_EQ(again.name, s.name);
    EXPECT_EQ(again.watchers, s.watchers);

    // Just above the range, just below it, a word, a fraction and nothing at all: each falls back
    // to the default watcher count with exactly one report, which names the range.
    for (const char *bad : {"17", "-1", "many", "2.5", ""}) {
        // The callback keeps appending to the same vector, so without this the second bad value
        // would count two reports.
        said.clear();
        s = ParseOnlineSettings(std::string("[online]\nwatchers = ") + bad + "\n", report);
        EXPECT_EQ(s.watchers, static_cast<int>(NET_DEFAULT_WATCHERS)) << bad;
        ASSERT_EQ(said.size(), 1u) << bad;
        EXPECT_NE(said[0].find("0 to 16"), std::string::npos) << said[0];
    }
    EXPECT_EQ(ParseOnlineSettings("", report).watchers, static_cast<int>(NET_DEFAULT_WATCHERS));
}

TEST(OnlineSettings, TheBrokerIsASettingWithNoneBuiltIn) {
    std::vector<std::string> said;
    const auto report = [&said](const std::string &line) { said.push_back(line); };
    EXPECT_TRUE(SettingsBroker(ParseOnlineSettings("", report)).host.empty());
    sOnlineSettings s =
        ParseOnlineSettings("[online]\nbroker = rooms.example.org:9883\nbroker_ca = /etc/ca.crt\n", report);
    EXPECT_TRUE(said.empty());
    // Written out and parsed again before the split at the colon, so host, port and certificate
    // path must all survive the file format.
    const sBroker broker = SettingsBroker(ParseOnlineSettings(FormatOnlineSettings(s), report));
    EXPECT_EQ(broker.host, "rooms.example.org");
    EXPECT_EQ(broker.port, 9883);
    EXPECT_EQ(broker.caFile, "/etc/ca.crt");
    s = ParseOnlineSettings("[online]\nbroker = rooms example:1\n", report);
    EXPECT_TRUE(SettingsBroker(s).host.empty());
    // Nothing clears said in this test, so the single report also shows that the round trip above
    // raised none.
    ASSERT_EQ(said.size(), 1u);
}

TEST(OnlineSettings, ANameKeepsSixteenCharactersTheTextShows) {
    // Characters count, not bytes: "Zoë" is 3 characters but 4 bytes in UTF-8, so the 16 kept here
    // take 17 bytes.
    EXPECT_EQ(ShownName("Zoë from the kitchen table"), "Zoë from the kit");
    // Control characters and what the sheet lacks are dropped, not shown as '?'.
    EXPECT_EQ(ShownName("a\tb\x01" "c\xE2\x98\x83" "d"), "abcd");
    // Bytes that can't occur in UTF-8 are dropped, and the valid text after them stays.
    EXPECT_EQ(ShownName(std::string("\xFF\xFE") + "ok"), "ok");
}

} // namespace
