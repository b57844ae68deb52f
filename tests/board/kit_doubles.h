#ifndef ZIMBREL_TESTS_BOARD_KIT_DOUBLES_H
#define ZIMBREL_TESTS_BOARD_KIT_DOUBLES_H

#include <map>
#include <set>
#include <string>
#include <vector>

#include "kit/KInput.h"

// Stand-ins for the kit's sound and keys: every sample call is recorded by the file
// name of its sample, and the keys read as down are the ones a test holds.
namespace doubles {

struct SoundCall {
    std::string sample; // file name, e.g. "rotate.wav"
    std::string what;   // "play" or "volume"
    int value;          // the volume, for "volume"
    bool operator==(const SoundCall &o) const {
        return sample == o.sample && what == o.what && value == o.value;
    }
};

std::vector<SoundCall> &soundCalls();
// Loads and deletions of samples, by file name.
std::map<std::string, int> &samplesLoaded();
std::map<std::string, int> &samplesDeleted();
// The calls for one sample, in order.
std::vector<SoundCall> callsOf(const std::string &sample);

std::set<EKeyboardLayout> &keysDown();

} // namespace doubles

#endif
