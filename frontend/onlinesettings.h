#ifndef ZIMBREL_FRONTEND_ONLINESETTINGS_H
#define ZIMBREL_FRONTEND_ONLINESETTINGS_H

// The player's online settings, "online.ini" in the settings folder:
//   [online]
//   name = Ana        ; shown to watchers; the machine's name when empty
//   watchers = 8      ; machines a hosted match takes as watchers, 0 to 16
//   broker = rooms.example.org:8883  ; where room codes meet (MQTT over TLS); none built in
//   broker_ca = /path/ca.crt         ; the authority its certificate comes from; the system's when empty
//   stun = stun.example.org:3478     ; where a game learns the address its router gives it
//   relay = relay.example.org:3478   ; the TURN relay for games whose routers let no direct path through
//   relay_user = ...                 ; the relay's credentials (keep the file private)
//   relay_password = ...
// A line that cannot be read is said and keeps its default.

#include <cstddef>
#include <functional>
#include <string>

#include "match/online/icepath.h"
#include "match/online/rendezvous.h"

// A name is at most this many characters of those the text can show.
constexpr size_t ONLINE_LONGEST_NAME = 16;

struct sOnlineSettings {
    std::string name;
    int watchers;
    std::string broker;   // "host[:port]", or empty: no room codes until one is set
    std::string brokerCa; // a file, or empty
    std::string stun;     // "host[:port]", or empty
    std::string relay;    // "host[:port]", or empty: no relay
    std::string relayUser, relayPassword;
};

sOnlineSettings DefaultOnlineSettings();
sOnlineSettings ParseOnlineSettings(const std::string &text, const std::function<void(const std::string &)> &report);
std::string FormatOnlineSettings(const sOnlineSettings &settings);

// The broker of the settings; its host is empty when none is set.
sBroker SettingsBroker(const sOnlineSettings &settings);
// The STUN and TURN servers of the settings (3478 unless a port is given).
sIceServers SettingsIceServers(const sOnlineSettings &settings);

extern sOnlineSettings gOnlineSettings;
void LoadOnlineSettings();
void SaveOnlineSettings();

// A name as it is shown: what the text can show of it, at most ONLINE_LONGEST_NAME characters.
std::string ShownName(const std::string &name);
// This player's name: the one chosen, or else the machine's.
std::string OwnOnlineName();

#endif
