/*
 * Cuts an INI text into lines and has inih read them through readLine and handle, over and over,
 * until a reading reports no error or too many lines are bad. Only _known carries over between
 * readings; values, sections and the bad-line list are rebuilt each time, so the lookups answer
 * from the last reading alone. Keys are lowered both when stored and when looked up.
 */
#include "kit/KIniText.h"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// What a bad line is read as: a value of the section it stands in, whose name no text holds.
constexpr char kStandIn[] = "\x01=\n";

std::string Lower(const char *text) {
    std::string lower(text);
    for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

} // namespace

KIniText::KIniText(std::string_view text, size_t mostBadLines) {
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // These point into the caller's text, which has to last only through the constructor: the
        // lookups use the copies in _values.
        _lines.emplace_back(text.data() + start, end - start);
        start = end + 1;
    }
    // inih tells the first bad line of a reading only: each is passed over in
    // the next, until a reading finds none.
    for (;;) {
        const int first = parse();
        if (first == 0) break;
        // A negative result is inih's own failure, not a line number, so there is no line to pass
        // over.
        if (first < 0 || _known.size() >= mostBadLines) {
            _unreadable = true;
            if (first > 0) _bad.push_back({first, "", ""});
            break;
        }
        _known.insert(first);
    }
    // Names given twice are no error to inih and never enter _known, so they count only here: with
    // a limit of 2, two unreadable lines and one repeated name are too many.
    if (_bad.size() > mostBadLines) _unreadable = true;
    std::sort(_bad.begin(), _bad.end(), [](const sBadLine &a, const sBadLine &b) { return a.line < b.line; });
}

int KIniText::parse() {
    _values.clear();
    _sections.clear();
    _bad.clear();
    _next = 0;
    _last[0].clear();
    _last[1].clear();
    _lastWasBad = false;
    return ini_parse_stream(&KIniText::readLine, this, &KIniText::handle, this);
}

char *KIniText::readLine(char *buffer, int size, void *user) {
    KIniText &self = *static_cast<KIniText *>(user);
    if (self._next >= self._lines.size()) return nullptr;
    const auto [text, length] = self._lines[self._next++];
    // _next has already moved on, so this counts from 1, as inih does.
    const int line = static_cast<int>(self._next);
    // inih's reading would stop at a zero byte, and cut a line longer than its
    // buffer in two lines of another meaning.
    if (length + 2 > static_cast<size_t>(size) || std::memchr(text, '\0', length)) self._known.insert(line);
    if (self._known.count(line)) {
        std::memcpy(buffer, kStandIn, sizeof kStandIn);
        return buffer;
    }
    std::memcpy(buffer, text, length);
    buffer[length] = '\n';
    buffer[length + 1] = '\0';
    return buffer;
}

int KIniText::handle(void *user, const char *section, const char *name, const char *value) {
    KIniText &self = *static_cast<KIniText *>(user);
    const int line = static_cast<int>(self._next);
    const std::string sectionKey = Lower(section), nameKey = Lower(name);
    // inih passes an indented continuation under the previous name, just like a repeated name;
    // only the raw line tells them apart. After "a=1", " 2" makes "1\n2", while "a=2" is a
    // duplicate.
    const bool continued =
        self._last[0] == sectionKey && self._last[1] == nameKey && self._lines[self._next - 1].second > 0 &&
        (self._lines[self._next - 1].first[0] == ' ' || self._lines[self._next - 1].first[0] == '\t');
    if (self._known.count(line)) {
        self._bad.push_back({line, sectionKey, ""});
        self._lastWasBad = true;
    } else if (continued) {
        // A bad line's indented rest is part of it.
        if (!self._lastWasBad) {
            std::string &kept = self._values[{sectionKey, nameKey}].value;
            kept += '\n';
            kept += value;
        }
        return 1;
    } else if (self._values.count({sectionKey, nameKey})) {
        self._bad.push_back({line, sectionKey, nameKey});
        // Keeps the duplicate's indented rest from being joined to the first value.
        self._lastWasBad = true;
    } else {
        self._values[{sectionKey, nameKey}] = sValue{value, line};
        self._sections.insert(sectionKey);
        self._lastWasBad = false;
    }
    self._last[0] = sectionKey;
    self._last[1] = nameKey;
    // Zero would make inih report this line as an error.
    return 1;
}

// A section counts only once it holds a readable value; a bare header is not enough.
bool KIniText::hasSection(const std::string &section) const { return _sections.count(Lower(section.c_str())) > 0; }

std::vector<std::string> KIniText::names(const std::string &section) const {
    std::vector<std::string> found;
    const std::string key = Lower(section.c_str());
    // The empty name sorts before all others, so this starts at the section's first name.
    for (auto it = _values.lower_bound({key, ""}); it != _values.end() && it->first.first == key; ++it)
        found.push_back(it->first.second);
    return found;
}

bool KIniText::has(const std::string &section, const std::string &name) const {
    return _values.count({Lower(section.c_str()), Lower(name.c_str())}) > 0;
}

std::string KIniText::get(const std::string &section, const std::string &name, const std::string &fallback) const {
    const auto found = _values.find({Lower(section.c_str()), Lower(name.c_str())});
    return found == _values.end() ? fallback : found->second.value;
}

int KIniText::lineOf(const std::string &section, const std::string &name) const {
    const auto found = _values.find({Lower(section.c_str()), Lower(name.c_str())});
    return found == _values.end() ? 0 : found->second.line;
}
