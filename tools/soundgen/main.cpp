// Writes the game's music module and sound effects into an audio folder:
//   soundgen <folder>
// The output is the same, byte for byte, on every run.
#include <cstdio>
#include <string>

#include "tools/soundgen/Bytes.h"
#include "tools/soundgen/Effects.h"
#include "tools/soundgen/Song.h"
#include "tools/soundgen/Wav.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <audio folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const Effect &effect : allEffects()) {
        const std::string path = folder + "/" + effect.name + ".wav";
        if (!writeWav(path, toPcm16(effect.sound))) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const std::string modulePath = folder + "/zimbrel.xm";
    if (!writeFile(modulePath, xm::write(zimbrelModule()))) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", modulePath.c_str());
        return 1;
    }
    return 0;
}
