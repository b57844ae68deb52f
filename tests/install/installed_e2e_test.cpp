// The installed game, read-only as under /usr: started from its desktop entry's
// command line, it keeps the player's settings in the home's config folder and
// reads them back at the next start, from the unpacked Debian package too.
#include "tests/harness/GameWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using harness::CGame;
using harness::CGameWindow;
using harness::CXvfb;

namespace {

const std::string kStage = ZIMBREL_TEST_STAGE;
// The centre of the main menu's QUIT button.
const int kQuitX = 320, kQuitY = 283;

std::string ReadAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The value of a key of the desktop entry's main group.
std::string EntryValue(const std::string &entry, const std::string &key) {
    std::istringstream lines(ReadAll(entry));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return "";
}

// The seven little-endian fields of prefs.raw.
std::vector<int32_t> Fields(const std::string &bytes) {
    std::vector<int32_t> fields;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        uint32_t v = 0;
        for (int b = 3; b >= 0; --b) v = v << 8 | static_cast<unsigned char>(bytes[at + b]);
        fields.push_back(static_cast<int32_t>(v));
    }
    return fields;
}

std::string Bytes(const std::vector<int32_t> &fields) {
    std::string bytes;
    for (int32_t f : fields)
        for (int b = 0; b < 4; ++b) bytes += static_cast<char>(static_cast<uint32_t>(f) >> (8 * b));
    return bytes;
}

// Every file of a tree with its size, to see that nothing in it changed.
std::string Listing(const std::string &root) {
    std::string listing;
    for (const auto &e : fs::recursive_directory_iterator(root))
        listing += e.path().string() + (e.is_regular_file() ? " " + std::to_string(e.file_size()) : "") + "\n";
    return listing;
}

void QuitFromTheMenu(CGameWindow &window, CGame &game) {
    window.click(kQuitX, kQuitY);
    int code = -1;
    ASSERT_TRUE(game.waitExit(30000, code)) << "the game did not end\n" << game.log();
    EXPECT_EQ(code, 0) << game.log();
}

TEST(InstalledGame, KeepsTheSettingsInTheHomeAndReadsThemBack) {
    const std::string prefix = kStage + "/prefix", unpacked = kStage + "/root";
    const std::string entry = prefix + "/share/applications/org.zimbrel.Zimbrel.desktop";
    const std::string exec = EntryValue(entry, "Exec");
    ASSERT_EQ(exec, prefix + "/games/zimbrel") << entry;
    const std::string before = Listing(prefix) + Listing(unpacked);

    CXvfb x;
    ASSERT_TRUE(x.ok());
    // As the desktop starts it, through the dialog to the main menu, then QUIT.
    CGame installed(x, exec, prefix + "/share/games/zimbrel");
    {
        CGameWindow window(x, installed);
        ASSERT_TRUE(window.reachMainMenu()) << installed.log();
        QuitFromTheMenu(window, installed);
    }
    const std::string prefs = installed.home() + "/.config/zimbrel/prefs.raw";
    const std::string saved = ReadAll(prefs);
    ASSERT_EQ(saved.size(), 28u) << prefs;
    // Whatever else the game keeps for the player lies in its own two folders
    // of the home, which only the player may enter.
    EXPECT_EQ(fs::status(installed.home() + "/.config/zimbrel").permissions() & fs::perms::all, fs::perms::owner_all);
    for (const auto &e : fs::recursive_directory_iterator(installed.home())) {
        const std::string path = e.path().string();
        const bool ours = path.rfind(installed.home() + "/.config/zimbrel", 0) == 0 ||
                          path.rfind(installed.home() + "/.local/share/zimbrel", 0) == 0;
        EXPECT_TRUE(ours || e.is_directory()) << path;
    }

    // The packaged game in the same home, without the dialog: it reads what
    // was saved (an effects volume out of range, repaired on reading, and the
    // last scenery) and writes it back there.
    std::vector<int32_t> fields = Fields(saved);
    fields[0] = 20;
    fields[4] = 5;
    std::ofstream(prefs, std::ios::binary | std::ios::trunc) << Bytes(fields);
    CGame packaged(x, unpacked + "/usr/games/zimbrel", unpacked + "/usr/share/games/zimbrel");
    {
        CGameWindow window(x, packaged);
        ASSERT_TRUE(window.startWithoutDialog({"--windowed"}, {"HOME=" + installed.home()})) << packaged.log();
        ASSERT_TRUE(window.passNotice() && window.waitMainMenu()) << packaged.log();
        QuitFromTheMenu(window, packaged);
    }
    const std::vector<int32_t> reread = Fields(ReadAll(prefs));
    ASSERT_EQ(reread.size(), 7u);
    EXPECT_EQ(reread[0], 14);
    EXPECT_EQ(reread[4], 5);
    EXPECT_FALSE(fs::exists(packaged.home() + "/.config"));

    EXPECT_EQ(Listing(prefix) + Listing(unpacked), before) << "the installed trees changed";
}

} // namespace
