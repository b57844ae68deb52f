/*
 * Gives the audio tests the effect names without their extension, paths into the build's audio
 * folder, and whole files as bytes.
 */
#ifndef ZIMBREL_TESTS_AUDIO_AUDIOFILES_H
#define ZIMBREL_TESTS_AUDIO_AUDIOFILES_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The files the generator writes into the audio folder.
inline const std::vector<std::string> &sampleNames() {
    static const std::vector<std::string> names = {"combo0",   "combo1",    "combo2",  "combo3",   "combo4",
                                                   "blacks",   "rotate",    "thunder", "scissors", "scrollmenu",
                                                   "rollover", "openglass", "etoile"};
    return names;
}

inline std::string audioPath(const std::string &file) { return std::string(ZIMBREL_AUDIO_DIR) + "/" + file; }

// A file that can't be opened gives an empty vector, not an error, so check for emptiness before
// taking two equal results as a match.
inline std::vector<char> readAll(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

#endif
