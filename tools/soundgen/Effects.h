#ifndef ZIMBREL_SOUNDGEN_EFFECTS_H
#define ZIMBREL_SOUNDGEN_EFFECTS_H

#include <string>
#include <vector>

#include "tools/soundgen/Dsp.h"

// The game's sound effects, each mastered and ready to be written as
// "<name>.wav" into the audio folder.
struct Effect {
    std::string name;
    dsp::Buffer sound;
};

// Chain steps 1 to 5: rising, each more exciting than the last.
dsp::Buffer comboEffect(int step);
dsp::Buffer garbageEffect(); // black critters landing
dsp::Buffer rotateEffect();
dsp::Buffer thunderEffect();
dsp::Buffer scissorsEffect();
dsp::Buffer scrollEffect(); // menu buttons sliding
dsp::Buffer clickEffect();
dsp::Buffer glassEffect(); // the glass sliding open
dsp::Buffer starEffect();

std::vector<Effect> allEffects();

#endif
