#ifndef ZIMBREL_WEB_NO_INIH_INIREADER_H
#define ZIMBREL_WEB_NO_INIH_INIREADER_H

// Only for a page built without inih, whose source web/deps.sh could not
// fetch: every text file then reads as one that could not be opened (as inih
// itself says of a missing file), so the page keeps the default keys, shows
// no best results from an earlier visit and plays no saved replay. Files are
// still written, and read again by a page built with inih.
#include <cstddef>
#include <set>
#include <string>

class INIReader {
public:
    INIReader(const char *, size_t) {}
    int ParseError() const { return -1; }
    std::string Get(const std::string &, const std::string &, const std::string &fallback) const { return fallback; }
    long GetInteger(const std::string &, const std::string &, long fallback) const { return fallback; }
    bool GetBoolean(const std::string &, const std::string &, bool fallback) const { return fallback; }
    bool HasSection(const std::string &) const { return false; }
    bool HasValue(const std::string &, const std::string &) const { return false; }
    std::set<std::string> Sections() const { return {}; }
};

#endif
