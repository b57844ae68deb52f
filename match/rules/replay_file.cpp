/*
 * Turns a match's replay into ini text and back, with the input kept as runs of equal frames.
 * Writing lays the sections out from header to result. A full read goes through the header and
 * match settings first, then the result, because its frame count bounds the seeds, runs and checks
 * read after it. A summary read takes the header from the head of a file and the result from its
 * tail. Reading works on a local replay that reaches the caller once everything has passed;
 * otherwise the call returns false with a sentence for the player in the error string.
 */
#include "match/rules/replay_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

#include "kit/KDataFile.h"
#include "kit/KIniText.h"

#include "match/rules/limits.h"
#include "match/rules/version.h"

namespace {

// The position in this table is the replay's gameType: WriteReplay indexes it and ReadHeader
// searches it, so changing the order changes the meaning of replays already saved.
const char *const kModeNames[3] = {"blob", "animals", "water"};
// Every key of [match] and [handling] this game reads; a replay with another one holds a
// choice this game does not know, and is refused rather than played without it.
const char *const kMatchKeys[] = {"players",    "mode",         "difficulty", "group_water",
                                  "group_blob", "repeat_delay", "skin",       "input_delay"};
const char *const kHandlingKeys[] = {"wall_kick", "quick_step", "step_frames"};
// Counted in characters, with the two spaces of indent included.
constexpr size_t kLineWidth = 96;

// A value of many words on indented lines of its own, which the reader joins again.
void WriteWords(std::ostringstream &out, const char *name, const std::vector<std::string> &words) {
    out << name << " =";
    // Starting at the full width makes the first word open an indented line of its own; with no
    // words the value stays empty after the equals sign.
    size_t width = kLineWidth;
    for (const std::string &word : words) {
        // The 1 is the space before the word. With eight-digit words a line is 10 wide after the
        // first and 91 after the tenth; an eleventh would make 100, past 96, so it starts the next
        // line.
        if (width + 1 + word.size() > kLineWidth) {
            out << "\n  ";
            width = 2;
        } else {
            out << ' ';
            ++width;
        }
        out << word;
        width += word.size();
    }
    out << '\n';
}

std::string Hex(uint32_t value) {
    // Eight digits and the closing zero: the padding gives a 32-bit value the same width whatever
    // its size, so 255 is written as 000000ff.
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// A value shown to the player (a date, a version): its first line, 40 characters at
// most, only letters, digits and the marks of dates and versions, without spaces
// around it, so that it reads back as written.
std::string Line(const std::string &text) {
    std::string line;
    for (char c : text) {
        if (c == '\n' || line.size() == 40) break;
        // The cast matters: isalnum is undefined for a negative char, which bytes above 127 can
        // be.
        if (std::isalnum(static_cast<unsigned char>(c)) || std::strchr(".:-+_/", c)) line += c;
        // A space counts once the line has begun, which drops leading ones; the trailing ones are
        // removed after the loop.
        if (c == ' ' && !line.empty()) line += c;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// Splits on any whitespace, so it does not matter how WriteWords broke the lines. Text with
// nothing in it gives an empty list, which the callers treat as a missing value or an empty list.
std::vector<std::string> Words(const std::string &text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A whole number of the given base within [low, high], nothing else around it.
bool Number(const std::string &text, int base, unsigned long long high, unsigned long long *value) {
    // Signs are refused here because strtoull accepts them and would turn -1 into a huge positive
    // number. Twenty characters are enough for the largest 64-bit value in decimal.
    if (text.empty() || text.size() > 20 || text[0] == '-' || text[0] == '+') return false;
    // strtoull sets errno on overflow but does not clear it on success, so an older error would
    // otherwise be taken for this one.
    errno = 0;
    char *end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, base);
    // A stop before the end of the text means stray characters, as in 12x. On failure the caller's
    // value is left untouched.
    if (errno != 0 || *end != '\0' || v > high) return false;
    *value = v;
    return true;
}

// Typed access to the ini text. The reading methods return true or go through Fail, so callers can
// chain them with || and stop at the first problem, whose message is then the one kept.
class CReader {
public:
    CReader(const KIniText &ini, std::string *error) : _ini(ini), _error(error) {}

    bool Has(const char *section, const char *name) const { return _ini.has(section, name); }

    // The upper bound is checked by Number and the lower one here. The bound high must not be
    // negative, since it is compared as an unsigned value; once v is within it, the cast back to
    // int64_t cannot change it.
    bool Int(const char *section, const char *name, int64_t low, int64_t high, int64_t *value) {
        unsigned long long v = 0;
        const std::string text = _ini.get(section, name);
        if (!Number(text, 10, static_cast<unsigned long long>(high), &v) || static_cast<int64_t>(v) < low)
            return Fail(std::string("its \"") + name + "\" is missing or out of range");
        *value = static_cast<int64_t>(v);
        return true;
    }

    // Reads through the int64_t overload, which is chosen over this template for an int64_t
    // pointer, so the call inside does not recurse. The range given must fit in T, as the cast
    // does not check it.
    template <typename T>
    bool Int(const char *section, const char *name, int64_t low, int64_t high, T *value) {
        int64_t v = 0;
        if (!Int(section, name, low, high, &v)) return false;
        *value = static_cast<T>(v);
        return true;
    }
    bool Int(const char *section, const char *name, const sLimit &limit, int32_t *value) {
        return Int(section, name, limit.lowest, limit.highest, value);
    }

    // Exactly two words, the left board's then the right's, each from 0 to high. Nothing is stored
    // until both are accepted.
    bool Pair(const char *section, const char *name, int64_t high, int32_t out[2]) {
        const std::vector<std::string> words = Words(_ini.get(section, name));
        unsigned long long v[2];
        if (words.size() != 2 || !Number(words[0], 10, high, &v[0]) || !Number(words[1], 10, high, &v[1]))
            return Fail(std::string("its \"") + name + "\" is missing or out of range");
        out[0] = static_cast<int32_t>(v[0]);
        out[1] = static_cast<int32_t>(v[1]);
        return true;
    }

    // One value for both boards or one for each, from low to high; a value that is not
    // required keeps what out holds when it is missing.
    bool Boards(const char *section, const char *name, int64_t low, int64_t high, bool required, int32_t out[2]) {
        const std::vector<std::string> words = Words(_ini.get(section, name));
        if (words.empty() && !required) return true;
        unsigned long long v[2] = {};
        bool ok = words.size() == 1 || words.size() == 2;
        for (size_t i = 0; ok && i < words.size(); ++i)
            ok =
                Number(words[i], 10, static_cast<unsigned long long>(high), &v[i]) && static_cast<int64_t>(v[i]) >= low;
        if (!ok) return Fail(std::string("its \"") + name + "\" is missing or out of range");
        // Reached once every word has passed, so a refused value leaves out as it was. A single
        // word counts for both boards: 12 gives 12 and 12, while 12 8 gives 12 and 8.
        out[0] = static_cast<int32_t>(v[0]);
        out[1] = static_cast<int32_t>(words.size() == 2 ? v[1] : v[0]);
        return true;
    }

    // Appends to out. The count is checked against most before any word is parsed, but too few
    // words, even none, pass: callers that need a given count must check it themselves.
    bool HexList(const char *section, const char *name, size_t most, std::vector<uint32_t> *out) {
        const std::vector<std::string> words = Words(_ini.get(section, name));
        if (words.size() > most) return Fail(std::string("it holds too many ") + section);
        for (const std::string &word : words) {
            unsigned long long v = 0;
            if (!Number(word, 16, UINT32_MAX, &v)) return Fail(std::string("its ") + section + " are damaged");
            out->push_back(static_cast<uint32_t>(v));
        }
        return true;
    }

    // Runs of one board that add up to exactly `frames`.
    bool Runs(const char *name, int64_t frames, std::vector<sReplayRun> *out) {
        // Each word is frames:mask, as WriteReplay writes it. For a match of 124 frames, 120:0
        // 4:17 is accepted: 120 frames with mask 0, then 4 with mask 17.
        const std::vector<std::string> words = Words(_ini.get("input", name));
        int64_t total = 0;
        for (const std::string &word : words) {
            // A run must last at least one frame and its mask must fit in five bits, 0 to 31. A
            // second colon is refused too, since it lands in the mask's text.
            const size_t colon = word.find(':');
            unsigned long long count = 0, mask = 0;
            if (colon == std::string::npos || !Number(word.substr(0, colon), 10, REPLAY_MAX_FRAMES, &count) ||
                count == 0 || !Number(word.substr(colon + 1), 10, 31, &mask))
                return Fail(std::string("the ") + name + " board's input is damaged");
            // Compared with the match's length after each run, so the total never goes far past it
            // and cannot overflow however many runs the text holds.
            total += static_cast<int64_t>(count);
            if (total > frames) return Fail(std::string("the ") + name + " board's input runs past the match's end");
            out->push_back({static_cast<uint32_t>(count), static_cast<uint8_t>(mask)});
        }
        if (total != frames) return Fail(std::string("the ") + name + " board's input stops before the match's end");
        return true;
    }

    // Returns false whatever the reason, so that a caller can report and leave in one statement. A
    // later call would overwrite the message.
    bool Fail(const std::string &why) {
        *_error = "This replay cannot be played: " + why + ".";
        return false;
    }

private:
    // Neither the text nor the error string is owned: both must outlive the reader.
    const KIniText &_ini;
    std::string *_error;
};

// The names of [match] and [handling] that this game does not read.
std::vector<std::string> UnknownMatchKeys(const KIniText &ini) {
    // The names pass through Line because they come from the file and end up in a message shown to
    // the player. They are listed with those of [match] first, then those of [handling].
    std::vector<std::string> unknown;
    for (const auto &[section, known] :
         {std::pair{"match", std::vector<std::string>(std::begin(kMatchKeys), std::end(kMatchKeys))},
          std::pair{"handling", std::vector<std::string>(std::begin(kHandlingKeys), std::end(kHandlingKeys))}})
        for (const std::string &name : ini.names(section))
            if (std::find(known.begin(), known.end(), name) == known.end()) unknown.push_back(Line(name));
    return unknown;
}

} // namespace

const char *ReplayGameVersion() { return ZIMBREL_VERSION; }

// Called once per frame and board, it lengthens the last run while the mask stays the same. Masks
// 0, 0, 4 give two runs: 2 frames of 0, then 1 frame of 4. A run whose count is full is followed
// by a new one with the same mask, rather than wrapping to zero.
void AddReplayFrame(std::vector<sReplayRun> &runs, uint8_t mask) {
    if (!runs.empty() && runs.back().mask == mask && runs.back().frames < UINT32_MAX)
        ++runs.back().frames;
    else
        runs.push_back({1, mask});
}

// The section names and keys here must match those the readers below ask for, and a new key in
// [match] or [handling] must also join kMatchKeys or kHandlingKeys, or the game will refuse its
// own replays.
std::string WriteReplay(const sReplay &r) {
    std::ostringstream out;
    out << "; A Zimbrel replay: the match's settings, seeds and input, frame by frame.\n";
    out << "[replay]\nformat = " << r.format << "\ngame = " << r.game << "\nrules = " << r.rules
        << "\ndate = " << r.date << "\n\n";
    out << "[match]\nplayers = " << r.nbPlayers << "\nmode = " << kModeNames[r.gameType % 3]
        << "\ndifficulty = " << r.difficulty << "\ngroup_water = " << r.groupWater << "\ngroup_blob = " << r.groupBlob
        << "\nrepeat_delay = " << r.handling[0].repeatDelay << ' ' << r.handling[1].repeatDelay << "\nskin = " << r.skin
        << "\n";
    // Left out when there is no delay; ReadHeader then keeps the value a fresh sReplay starts
    // with.
    if (r.inputDelay > 0) out << "input_delay = " << r.inputDelay << "\n";
    out << "\n";
    std::vector<std::string> words;
    for (uint32_t seed : r.seeds) words.push_back(Hex(seed));
    out << "[seeds]\n";
    WriteWords(out, "values", words);
    out << "\n[input]\n";
    // Index 0 is the left board, in the same order ReadReplay reads them.
    const char *const sides[2] = {"left", "right"};
    for (int side = 0; side < 2; ++side) {
        words.clear();
        for (const sReplayRun &run : r.input[side])
            words.push_back(std::to_string(run.frames) + ":" + std::to_string(run.mask));
        WriteWords(out, sides[side], words);
    }
    words.clear();
    for (uint32_t check : r.checks) words.push_back(Hex(check));
    // The spacing is written with the checks so that ReadReplay can refuse a file made with
    // another one.
    out << "\n[checks]\nevery = " << REPLAY_CHECK_EVERY << '\n';
    WriteWords(out, "values", words);
    out << "final = " << Hex(r.finalCheck) << "\n\n";
    const sHandling &left = r.handling[0], &right = r.handling[1];
    out << "[handling]\nwall_kick = " << left.wallKick << ' ' << right.wallKick << "\nquick_step = " << left.quickStep
        << ' ' << right.quickStep << "\nstep_frames = " << left.stepFrames << ' ' << right.stepFrames << "\n\n";
    // Must stay the last section: readers take its presence as the sign that the file is complete,
    // and ReadReplaySummary looks for it in the tail.
    out << "[result]\nframes = " << r.frames << "\nrounds = " << r.roundsWon[0] << ' ' << r.roundsWon[1]
        << "\nscore = " << r.score[0] << ' ' << r.score[1] << "\nlevel = " << r.level << '\n';
    return out.str();
}

namespace {

// The replay's first section and its match's settings: what tells the file and the match.
bool ReadHeader(const KIniText &ini, CReader &read, sReplay &r, std::string *error) {
    // Comes before any other test, so that some unrelated text is called no replay rather than a
    // damaged one.
    if (!read.Has("replay", "format") || !read.Has("replay", "game")) return read.Fail("it is not a Zimbrel replay");
    // Only the bad lines that carry a name are refused here. The others are left to the callers,
    // after the format and rules checks, so a replay in another format is reported as such and not
    // as damaged.
    for (const KIniText::sBadLine &bad : ini.badLines())
        if (!bad.name.empty())
            return read.Fail("its line " + std::to_string(bad.line) + " gives \"" + bad.name + "\" a second time");
    // Cleaned first because the two version messages below quote it.
    r.game = Line(ini.get("replay", "game"));
    const std::string format = ini.get("replay", "format");
    unsigned long long number = 0;
    if (!Number(format, 10, INT32_MAX, &number)) return read.Fail("its \"format\" is not a number");
    if (number != REPLAY_FORMAT) {
        *error = "This replay was recorded by Zimbrel " + r.game + " in replay format " + std::to_string(number) +
                 "; this is Zimbrel " + ReplayGameVersion() + ", which plays replay format " +
                 std::to_string(REPLAY_FORMAT) + ".";
        return false;
    }
    // The game's first release wrote no rules version: its rules are version 1.
    const std::string rules = ini.get("replay", "rules", "1");
    if (!Number(rules, 10, INT32_MAX, &number) || number != static_cast<unsigned long long>(RULES_VERSION)) {
        *error = "This replay was recorded by Zimbrel " + r.game + " with rules version " + Line(rules) +
                 "; this is Zimbrel " + ReplayGameVersion() + ", which plays rules version " +
                 std::to_string(RULES_VERSION) + ".";
        return false;
    }
    r.rules = RULES_VERSION;
    r.date = Line(ini.get("replay", "date"));
    if (!ini.hasSection("match")) return read.Fail("it is cut short");
    const std::string mode = ini.get("match", "mode");
    // Stays -1 when no name matches, which is how an unknown mode is told from mode 0.
    r.gameType = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (mode == kModeNames[i]) r.gameType = i;
    if (r.gameType < 0) return read.Fail("its game mode is unknown");
    const std::vector<std::string> unknown = UnknownMatchKeys(ini);
    if (!unknown.empty()) {
        std::string names;
        // Builds a quoted list: two names a and b come out as "a", "b".
        for (const std::string &name : unknown) names += (names.empty() ? "\"" : ", \"") + name + "\"";
        return read.Fail("its match has choices this game does not know: " + names);
    }
    // The chain stops at the first setting that fails, so its message is the one shown. A missing
    // input_delay is accepted, but one that is present must be in range.
    if (!read.Int("match", "players", LIMIT_PLAYERS, &r.nbPlayers) ||
        !read.Int("match", "difficulty", LIMIT_DIFFICULTY, &r.difficulty) ||
        !read.Int("match", "group_water", LIMIT_GROUP, &r.groupWater) ||
        !read.Int("match", "group_blob", LIMIT_GROUP, &r.groupBlob) || !read.Int("match", "skin", 0, 5, &r.skin) ||
        (read.Has("match", "input_delay") &&
         !read.Int("match", "input_delay", 0, REPLAY_MAX_INPUT_DELAY, &r.inputDelay)))
        return false;
    // These are the values kept when a replay lacks the optional handling keys: no wall kick, no
    // quick step, and the step frames a fresh sReplay holds. The repeat delay needs no default
    // because it is required.
    int32_t delay[2], kick[2] = {}, step[2] = {}, stepEvery[2] = {r.handling[0].stepFrames, r.handling[1].stepFrames};
    if (!read.Boards("match", "repeat_delay", LIMIT_REPEAT_DELAY.lowest, LIMIT_REPEAT_DELAY.highest, true, delay) ||
        !read.Boards("handling", "wall_kick", 0, 1, false, kick) ||
        !read.Boards("handling", "quick_step", 0, 1, false, step) ||
        !read.Boards("handling", "step_frames", HANDLING_MIN_STEP_FRAMES, HANDLING_MAX_STEP_FRAMES, false, stepEvery))
        return false;
    for (int side = 0; side < 2; ++side) {
        r.handling[side].repeatDelay = delay[side];
        r.handling[side].wallKick = kick[side] != 0;
        r.handling[side].quickStep = step[side] != 0;
        r.handling[side].stepFrames = stepEvery[side];
    }
    return true;
}

// The result, written last.
bool ReadResult(const KIniText &ini, CReader &read, sReplay &r) {
    if (!ini.hasSection("result")) return read.Fail("it is cut short");
    // The frame count read here limits the seeds and fixes the length of the runs and the number
    // of checks, so ReadReplay calls this before reading them.
    if (!read.Int("result", "frames", 0, REPLAY_MAX_FRAMES, &r.frames)) return false;
    // The game saves no match left before its first frame: such a file plays nothing.
    if (r.frames == 0) return read.Fail("it holds no frame of play");
    return read.Pair("result", "rounds", 1000000, r.roundsWon) && read.Pair("result", "score", INT32_MAX, r.score) &&
           read.Int("result", "level", 1, 1000000, &r.level);
}

// What is wrong with the file at path when it cannot be read as a replay at all.
bool CannotRead(KDataFile::EResult result, const std::string &path, std::string *error) {
    // True means the file could not be read and error says why; false means the bytes are there to
    // be parsed.
    switch (result) {
    case KDataFile::READ_DONE: return false;
    case KDataFile::READ_CANNOT_OPEN: {
        // Saved at once, since the stat call below may change errno. For the same reason the
        // callers pass the read's result straight in, with nothing between.
        const int cause = errno;
        struct stat info {};
        // Tells a directory, FIFO or device from a file that is missing or may not be opened;
        // those two get the system's own reason.
        if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
            *error = "The replay " + path + " is not a file.";
        else
            *error = "The replay " + path + " cannot be opened: " + std::strerror(cause) + ".";
        return true;
    }
    case KDataFile::READ_TOO_LARGE: *error = "The replay " + path + " is too large to be a replay."; return true;
    case KDataFile::READ_FAILED: *error = "The replay " + path + " cannot be read."; return true;
    }
    return true;
}

} // namespace

// The caller's replay is assigned at the very end, so a refused file leaves it as it was.
bool ReadReplay(const char *data, size_t size, sReplay *replay, std::string *error) {
    sReplay r;
    // A replay is written by the game: a single line it cannot read makes it one no more.
    const KIniText ini(std::string_view(data, size), 0);
    CReader read(ini, error);
    if (!ReadHeader(ini, read, r, error)) return false;
    // The result is written last: a file without it was cut short.
    for (const char *section : {"seeds", "input", "checks", "result"})
        if (!ini.hasSection(section)) return read.Fail("it is cut short");
    // Checked after the header and the sections, so that a replay in another format or one cut
    // short gets that more useful message.
    if (!ini.badLines().empty()) return read.Fail("its line " + std::to_string(ini.badLines()[0].line) + " is damaged");
    if (!ReadResult(ini, read, r)) return false;

    // Two seeds start every round, and a round lasts more than one frame.
    if (!read.HexList("seeds", "values", static_cast<size_t>(2 * r.frames + 2), &r.seeds)) return false;
    // Seeds come in pairs, one pair a round, so an odd count means part of a pair is lost.
    if (r.seeds.size() < 2 || r.seeds.size() % 2 != 0) return read.Fail("its seeds are cut short");
    for (int side = 0; side < 2; ++side)
        if (!read.Runs(side == 0 ? "left" : "right", r.frames, &r.input[side])) return false;

    int64_t every = 0;
    // The lowest and highest allowed are the same, so no other spacing passes; the number of
    // checks worked out below depends on it.
    if (!read.Int("checks", "every", REPLAY_CHECK_EVERY, REPLAY_CHECK_EVERY, &every)) return false;
    // The division drops a last stretch shorter than the spacing. With a spacing of 100, a match
    // of 250 frames would need 2 checks.
    const size_t wanted = static_cast<size_t>(r.frames / REPLAY_CHECK_EVERY);
    if (!read.HexList("checks", "values", wanted, &r.checks)) return false;
    // HexList has already refused more than wanted, so this catches too few.
    if (r.checks.size() != wanted) return read.Fail("its checks are cut short");
    // Read as a list of at most one word, which lets an absent value be told from a damaged one.
    std::vector<uint32_t> last;
    if (!read.HexList("checks", "final", 1, &last)) return false;
    if (last.size() != 1) return read.Fail("its last check is missing");
    r.finalCheck = last[0];
    *replay = std::move(r);
    return true;
}

// Fills in the header, settings and result; the seeds, runs and checks stay empty and are not
// validated. Success here therefore does not promise that ReadReplay will accept the same file. An
// empty tail means that head holds the whole text.
bool ReadReplaySummary(std::string_view head, std::string_view tail, sReplay *replay, std::string *error) {
    sReplay r;
    // The head up to its last whole line, the tail from its result on.
    const size_t headEnd = tail.empty() ? head.size() : head.rfind('\n') + 1;
    // The head may end in the middle of a line, which would read as damaged, so that piece is
    // dropped. With no line end at all, rfind gives npos, adding 1 makes it 0, and the empty text
    // is refused as no replay.
    const KIniText top(head.substr(0, headEnd), 0);
    CReader readTop(top, error);
    if (!ReadHeader(top, readTop, r, error)) return false;
    if (!top.badLines().empty())
        return readTop.Fail("its line " + std::to_string(top.badLines()[0].line) + " is damaged");
    if (tail.empty()) {
        if (!ReadResult(top, readTop, r)) return false;
    } else {
        // The line end in the search makes it match at the start of a line; the 1 added below
        // skips it. Whatever precedes the section, such as a line cut in half, is never parsed.
        const size_t result = tail.find("\n[result]");
        if (result == std::string_view::npos) return readTop.Fail("it is cut short");
        const KIniText bottom(tail.substr(result + 1), 0);
        CReader readBottom(bottom, error);
        // No line number is given, as it would count from the result section and not from the top
        // of the file.
        if (!bottom.badLines().empty()) return readBottom.Fail("its result is damaged");
        if (!ReadResult(bottom, readBottom, r)) return false;
    }
    *replay = std::move(r);
    return true;
}

// Read without waiting: a FIFO or a device at the path is refused, not waited on.
bool LoadReplayFile(const std::string &path, sReplay *replay, std::string *error) {
    std::vector<unsigned char> bytes;
    if (CannotRead(KDataFile::readWhole(path.c_str(), REPLAY_MAX_BYTES, bytes), path, error)) return false;
    return ReadReplay(reinterpret_cast<const char *>(bytes.data()), bytes.size(), replay, error);
}

bool LoadReplaySummary(const std::string &path, sReplay *replay, std::string *error) {
    std::vector<unsigned char> head, tail;
    // Both pieces come from one call, and an empty tail is passed on as it is, which makes
    // ReadReplaySummary look for the result in the head.
    if (CannotRead(KDataFile::readEnds(path.c_str(), REPLAY_MAX_BYTES, REPLAY_END_BYTES, head, tail), path, error))
        return false;
    return ReadReplaySummary(std::string_view(reinterpret_cast<const char *>(head.data()), head.size()),
                             std::string_view(reinterpret_cast<const char *>(tail.data()), tail.size()), replay, error);
}
