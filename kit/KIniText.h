#ifndef ZIMBREL_KIT_KINITEXT_H
#define ZIMBREL_KIT_KINITEXT_H

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A small INI text (controls.ini, best.ini, a replay), read with inih one line at a
// time, so that a line it cannot read costs that line alone: the others are kept,
// and each bad line is known with the section it stands in. Sections and names are
// found without regard to case; a value continued on indented lines is joined with
// '\n', as inih's own reader does.
class KIniText {
public:
    struct sBadLine {
        int line;            // from 1
        std::string section; // the section it stands in, in lower case ("" before any)
        std::string name;    // for a name given twice in a section, that name; else empty
    };

    // Lines inih cannot read, lines with a zero byte and lines too long for it are
    // bad, and so is a name given again in the same section (its first value holds).
    // Past mostBadLines bad lines the reading stops and the text counts as
    // unreadable as a whole.
    KIniText(std::string_view text, size_t mostBadLines);

    bool unreadable() const { return _unreadable; }
    const std::vector<sBadLine> &badLines() const { return _bad; }
    bool hasSection(const std::string &section) const;
    bool has(const std::string &section, const std::string &name) const;
    // The value, or fallback when the name is not in the section.
    std::string get(const std::string &section, const std::string &name, const std::string &fallback = "") const;
    // The line of the value's name, 0 when it is missing.
    int lineOf(const std::string &section, const std::string &name) const;
    // Every name the section gives a value, in lower case and in order of the alphabet.
    std::vector<std::string> names(const std::string &section) const;

private:
    struct sValue {
        std::string value;
        int line;
    };
    static int handle(void *user, const char *section, const char *name, const char *value);
    static char *readLine(char *buffer, int size, void *user);
    // One reading with the bad lines known so far passed over; the first new bad line, or 0.
    int parse();

    std::vector<std::pair<const char *, size_t>> _lines;
    std::set<int> _known; // bad lines, each read as a harmless value of its section
    std::vector<sBadLine> _bad;
    std::map<std::pair<std::string, std::string>, sValue> _values;
    std::set<std::string> _sections;
    size_t _next = 0;         // lines handed to inih in this reading
    std::string _last[2];     // section and name of the value last handled
    bool _lastWasBad = false; // ... when it was a bad line's stand-in
    bool _unreadable = false;
};

#endif
