// Every choice a match is played with has one range: the controls file, the replay
// reader and the online start packet take exactly its values, the lowest and the
// highest, and refuse one below and one above.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/bindings.h"
#include "match/online/packet.h"
#include "match/rules/limits.h"
#include "match/rules/replay_file.h"

namespace {

// The smallest replay the reader takes: one frame of one round.
std::string ReplayWith(const std::string &key, int64_t value) {
    sReplay r;
    r.game = ReplayGameVersion();
    r.seeds = {1, 2};
    r.frames = 1;
    r.input[0] = r.input[1] = {{1, 0}};
    std::string text = WriteReplay(r);
    const size_t at = text.find("\n" + key + " = ") + 1;
    const size_t end = text.find('\n', at);
    return text.replace(at, end - at, key + " = " + std::to_string(value));
}

bool ReplayTakes(const std::string &key, int64_t value) {
    const std::string text = ReplayWith(key, value);
    sReplay replay;
    std::string error;
    return ReadReplay(text.data(), text.size(), &replay, &error);
}

bool PacketTakes(size_t byte, int64_t value) {
    sNetPacket p{};
    p.kind = PACKET_START;
    p.start.seed = 1;
    p.start.moxelMoxel = 4;
    p.start.moxelWater = 2;
    p.start.handling[0] = p.start.handling[1] = NetHandling(sHandling{});
    std::vector<uint8_t> bytes = EncodePacket(p);
    bytes[byte] = static_cast<uint8_t>(value);
    sNetPacket out{};
    return DecodePacket(bytes.data(), bytes.size(), &out) == DECODE_OK;
}

TEST(Limits, EveryReaderTakesExactlyEachChoicesRange) {
    const struct {
        const char *choice;
        sLimit limit;
        const char *replayKey; // null: written otherwise in a replay
        int packetByte;        // -1: not in the start packet
    } choices[] = {
        {"humans", LIMIT_PLAYERS, "players", -1},          {"game mode", LIMIT_GAME_TYPE, nullptr, 8},
        {"difficulty", LIMIT_DIFFICULTY, "difficulty", 9}, {"blob group", LIMIT_GROUP, "group_blob", 10},
        {"water group", LIMIT_GROUP, "group_water", 11},   {"repeat delay", LIMIT_REPEAT_DELAY, "repeat_delay", 13},
    };
    for (const auto &c : choices) {
        for (int64_t value : {int64_t{c.limit.lowest} - 1, int64_t{c.limit.lowest}, int64_t{c.limit.highest},
                              int64_t{c.limit.highest} + 1}) {
            SCOPED_TRACE(testing::Message() << c.choice << " " << value);
            const bool within = c.limit.Holds(value);
            if (c.replayKey) {
                EXPECT_EQ(ReplayTakes(c.replayKey, value), within);
            }
            if (c.packetByte >= 0 && value >= 0) {
                EXPECT_EQ(PacketTakes(static_cast<size_t>(c.packetByte), value), within);
            }
        }
    }
    // The repeat delay's second: 1000 ms in controls.ini is the replays' and the
    // start packet's 71 frames; a millisecond more is refused.
    EXPECT_EQ(LIMIT_REPEAT_DELAY.highest, 71);
    EXPECT_EQ(RepeatDelayFrames(1000), 71);
    for (const char *section : {"play", "player1"}) {
        for (int32_t ms : {0, 1000, 1001}) {
            std::vector<std::string> said;
            const sControls c = ParseControls("[" + std::string(section) + "]\nrepeat_delay_ms = " + std::to_string(ms),
                                              [&](const std::string &line) { said.push_back(line); });
            EXPECT_EQ(said.empty(), ms <= 1000) << section << " " << ms;
            EXPECT_EQ(c.handling[0].repeatDelayMs, ms <= 1000 ? ms : 0) << section << " " << ms;
        }
    }
}

} // namespace
