/*
 * Turns the text of the online settings file into one global set of settings and back, and derives
 * from it what the network code takes. Loading starts from the defaults and lets each readable
 * value replace its own, so one bad entry costs only itself and is reported. Addresses are checked
 * while parsing but kept as text; the broker and the ICE servers are read from that text again
 * whenever they are asked for. Saving writes the global settings out whole.
 */
#include "frontend/onlinesettings.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <vector>

#include "frontend/text.h"
#include "kit/KDataFile.h"
#include "kit/KIniText.h"
#include "kit/KUserFiles.h"
#include "match/online/link.h"

namespace {

constexpr const char kFileName[] = "online.ini";
// No hand-written file of two lines comes near.
constexpr size_t kLargestFile = 16 * 1024;
constexpr size_t kMostBadLines = 20;

} // namespace

sOnlineSettings gOnlineSettings = DefaultOnlineSettings();

// The values are matched to the fields by position, so a field added to the struct needs its place
// here too.
sOnlineSettings DefaultOnlineSettings() { return {"", static_cast<int>(NET_DEFAULT_WATCHERS), "", "", "", "", "", ""}; }

// Each complaint goes to `report` and parsing carries on, so the result is complete whatever the
// text holds.
sOnlineSettings ParseOnlineSettings(const std::string &text, const std::function<void(const std::string &)> &report) {
    sOnlineSettings s = DefaultOnlineSettings();
    const KIniText reader(text, kMostBadLines);
    for (const KIniText::sBadLine &bad : reader.badLines())
        report("line " + std::to_string(bad.line) + " cannot be read; it is left out");
    s.name = ShownName(reader.get("online", "name"));
    // A missing key keeps the default without a word.
    if (reader.has("online", "watchers")) {
        const std::string value = reader.get("online", "watchers");
        int number = -1;
        const char *end = value.data() + value.size();
        const auto [at, error] = std::from_chars(value.data(), end, number);
        // The whole value must be the number: "8x" reads as 8 but stops before the x, so it is
        // refused, as are -1 and a number too big for an int.
        if (value.empty() || error != std::errc() || at != end || number < 0 ||
            number > static_cast<int>(NET_MOST_WATCHERS))
            report("[online] watchers = " + value + ": not a number from 0 to " + std::to_string(NET_MOST_WATCHERS) +
                   "; " + std::to_string(s.watchers) + " is used");
        else
            s.watchers = number;
    }
    const std::string broker = reader.get("online", "broker");
    sBroker read;
    // `read` only proves that the address can be read; the text is what is kept, so saving writes
    // it as the player did.
    if (broker.empty() || ReadBrokerAddress(broker, &read))
        s.broker = broker;
    else
        report("[online] broker = " + broker + ": not a host or host:port; no broker is used");
    s.brokerCa = reader.get("online", "broker_ca");
    // The pointers lead into `s`, so one loop checks and fills both fields.
    for (const auto &[key, field] : {std::pair<const char *, std::string *>{"stun", &s.stun}, {"relay", &s.relay}}) {
        const std::string text = reader.get("online", key);
        std::string host;
        int port;
        if (text.empty() || ReadServerAddress(text, 3478, &host, &port))
            *field = text;
        else
            report(std::string("[online] ") + key + " = " + text + ": not a host or host:port; it is not used");
    }
    s.relayUser = reader.get("online", "relay_user");
    s.relayPassword = reader.get("online", "relay_password");
    return s;
}

sBroker SettingsBroker(const sOnlineSettings &s) {
    sBroker broker;
    // The host is cleared after a failed read because an empty host is how callers know there is
    // no broker.
    if (!s.broker.empty() && !ReadBrokerAddress(s.broker, &broker)) broker.host.clear();
    broker.caFile = s.brokerCa;
    return broker;
}

sIceServers SettingsIceServers(const sOnlineSettings &s) {
    sIceServers servers;
    if (!ReadServerAddress(s.stun, 3478, &servers.stunHost, &servers.stunPort)) servers.stunHost.clear();
    if (!ReadServerAddress(s.relay, 3478, &servers.turnHost, &servers.turnPort)) servers.turnHost.clear();
    servers.turnUser = s.relayUser;
    servers.turnPassword = s.relayPassword;
    return servers;
}

// The keys must match those ParseOnlineSettings reads. Comments the player added to the file do
// not survive a save.
std::string FormatOnlineSettings(const sOnlineSettings &s) {
    return "; Zimbrel online: the name watchers see (the machine's when empty) and how many\n"
           "; machines a hosted match takes as watchers (0 to " +
           std::to_string(NET_MOST_WATCHERS) +
           "); the broker where room codes meet (host or host:port, none until set)\n"
           "; and the authority its certificate comes from (the system's when empty); the STUN\n"
           "; server and the TURN relay with its credentials (none until set).\n[online]\nname = " +
           s.name + "\nwatchers = " + std::to_string(s.watchers) + "\nbroker = " + s.broker +
           "\nbroker_ca = " + s.brokerCa + "\nstun = " + s.stun + "\nrelay = " + s.relay +
           "\nrelay_user = " + s.relayUser + "\nrelay_password = " + s.relayPassword + "\n";
}

// The defaults are set before reading, so every early return leaves them in force. A file that
// cannot be opened is passed over silently.
void LoadOnlineSettings() {
    const std::string path = KUserFiles::inFolder(KUserFiles::settingsFolder(), kFileName);
    gOnlineSettings = DefaultOnlineSettings();
    const auto say = [&path](const std::string &problem) {
        std::fprintf(stderr, "zimbrel: %s: %s\n", path.c_str(), problem.c_str());
    };
    std::vector<unsigned char> bytes;
    switch (KDataFile::readWhole(path.c_str(), kLargestFile, bytes)) {
    case KDataFile::READ_DONE: break;
    case KDataFile::READ_TOO_LARGE: say("too large to be the online settings; the defaults are used"); return;
    case KDataFile::READ_FAILED: say("cannot be read; the defaults are used"); return;
    case KDataFile::READ_CANNOT_OPEN: return;
    }
    gOnlineSettings = ParseOnlineSettings(std::string(bytes.begin(), bytes.end()), say);
}

void SaveOnlineSettings() {
    const std::string path = KUserFiles::inFolder(KUserFiles::settingsFolder(), kFileName);
    const std::string text = FormatOnlineSettings(gOnlineSettings);
    KUserFiles::saveFileAtomically(path, text.data(), text.size());
}

std::string ShownName(const std::string &name) { return TextTheSheetShows(name, ONLINE_LONGEST_NAME); }

std::string OwnOnlineName() {
    if (!gOnlineSettings.name.empty()) return gOnlineSettings.name;
    // One byte is held back from gethostname, which may leave a cut name unterminated; the zeroed
    // last byte then ends it.
    char machine[256] = {};
    if (gethostname(machine, sizeof machine - 1) != 0) return "";
    return ShownName(machine);
}
