#ifndef ZIMBREL_TESTS_KIT_SOUND_TINY_AUDIO_H
#define ZIMBREL_TESTS_KIT_SOUND_TINY_AUDIO_H

#include <cstdint>
#include <string>

// The smallest files the sound tests need, written by the tests themselves.

// A two-channel module of 75 orders. Every order plays a silent pattern except
// kToneOrder, whose pattern strikes one looping square-wave note on its first
// row and jumps back to itself on its last: a note that sounds until it is cut.
constexpr int32_t kToneOrder = 70;
constexpr int32_t kModuleOrders = 75;
constexpr int32_t kPatternRows = 4;
void writeTinyModule(const std::string &path);

// A 16-bit mono 44100 Hz sine of 1 kHz at the given peak.
constexpr int16_t kSamplePeak = 16000;
void writeTinySample(const std::string &path, int milliseconds);

#endif
