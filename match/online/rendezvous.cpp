/*
 * Brings a host and a joiner together through retained and one-off MQTT messages, and hands each
 * the other's address. The host() and join() calls build the object and start the library's
 * network thread; from then on its callbacks move the state from connecting to waiting to met or
 * failed, while the game calls update() to apply the deadlines and renew the host's message. Both
 * threads share the state under _lock, except the certificate mark, which is atomic because
 * logging can happen while the lock is held. A failure is final, and its first reason is the one
 * kept.
 */
#include "match/online/rendezvous.h"

#include <mosquitto.h>
#include <mqtt_protocol.h>

#include <charconv>
#include <cstring>
#include <mutex>
#include <random>
#include <sstream>
#include <vector>

namespace {

constexpr const char kVersion[] = "zimbrel1";
constexpr int kQos = 1;
constexpr int kKeepAliveSeconds = 10;
// The TLS layer's "verify the peer" (SSL_VERIFY_PEER), which the client library takes as a number.
constexpr int kVerifyPeer = 1;
// The host's message expires on its own if its will were ever lost; the host renews it
// well before.
constexpr uint32_t kStateExpirySeconds = 600;
// Two renewals fall due (at 240 s and 480 s) before a message of 600 s runs out, so one of them
// may be lost.
constexpr std::chrono::seconds kRefreshEvery{240};
// A request is answered at once or never.
constexpr uint32_t kJoinExpirySeconds = 30;

std::once_flag gLibrary;

// Sixteen hex digits, 64 random bits. The host checks for exactly this length in a join request,
// so both places must change together.
std::string RandomId() {
    std::random_device source;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int i = 0; i < 16; ++i) id += kHex[source() % 16];
    return id;
}

// Splits on white space. An address stays one word because IsRoomAddress admits no spaces, which
// lets message() tell the messages apart by their word count.
std::vector<std::string> Words(const std::string &text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The caller owns the returned list and frees it with mosquitto_property_free_all after
// publishing.
mosquitto_property *Expiry(uint32_t seconds) {
    mosquitto_property *properties = nullptr;
    mosquitto_property_add_int32(&properties, MQTT_PROP_MESSAGE_EXPIRY_INTERVAL, seconds);
    return properties;
}

} // namespace

std::string NewRoomCode() {
    std::random_device source;
    // 17 letters without the ending null, so six of them give 17^6, about 24 million codes.
    constexpr size_t kLetters = sizeof ROOM_CODE_LETTERS - 1;
    std::uniform_int_distribution<size_t> pick(0, kLetters - 1);
    std::string code;
    for (size_t i = 0; i < ROOM_CODE_LENGTH; ++i) code += ROOM_CODE_LETTERS[pick(source)];
    return code;
}

std::string ReadRoomCode(const std::string &typed) {
    std::string code;
    for (const char c : typed) {
        if (c == ' ' || c == '-') continue;
        const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        // strchr also finds the ending null of the letters, so a null character has to be refused
        // first. One foreign character spoils the code: "acd-efg" gives "ACDEFG", but "acdefb"
        // gives "".
        if (upper == '\0' || !std::strchr(ROOM_CODE_LETTERS, upper)) return "";
        code += upper;
    }
    return code.size() == ROOM_CODE_LENGTH ? code : "";
}

bool ReadBrokerAddress(const std::string &text, sBroker *out) {
    return ReadServerAddress(text, 8883, &out->host, &out->port);
}

bool ReadServerAddress(const std::string &text, int defaultPort, std::string *outHost, int *outPort) {
    // 253 characters are the longest DNS name, and 6 more hold a colon and a port of five digits.
    if (text.empty() || text.size() > 253 + 6) return false;
    std::string host = text;
    int port = defaultPort;
    // Searching from the end leaves any earlier colon in the host, where the letter check refuses
    // it; IPv6 addresses therefore fail.
    const size_t colon = text.rfind(':');
    if (colon != std::string::npos) {
        host = text.substr(0, colon);
        const char *first = text.data() + colon + 1, *end = text.data() + text.size();
        const auto [at, error] = std::from_chars(first, end, port);
        // The number must fill the rest of the text: "host:" has no digits, "host:80x" stops
        // before the end, and "host:70000" is out of range. The outputs are written only after
        // every check has passed.
        if (first == end || error != std::errc() || at != end || port < 1 || port > 65535) return false;
    }
    if (host.empty()) return false;
    for (const char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    *outHost = host;
    *outPort = port;
    return true;
}

bool IsRoomAddress(const std::string &address) {
    if (address.empty() || address.size() > ROOM_LONGEST_ADDRESS) return false;
    for (const char c : address)
        if (c <= ' ' || c > '~') return false;
    return true;
}

CRendezvous::CRendezvous(bool hosting, const std::string &code, const std::string &address)
    : _hosting(hosting), _code(code), _address(address), _id(RandomId()) {
    // This deadline covers connecting only; onConnect sets a new one for the wait that follows.
    _deadline = std::chrono::steady_clock::now() + ROOM_TIMEOUT;
}

// Never returns null for a failed start: the object is then in ROOM_FAILED, and update() and
// problem() tell the caller so.
std::unique_ptr<CRendezvous> CRendezvous::host(const sBroker &broker, const std::string &code,
                                               const std::string &address) {
    std::unique_ptr<CRendezvous> room(new CRendezvous(true, code, address));
    room->start(broker);
    return room;
}

std::unique_ptr<CRendezvous> CRendezvous::join(const sBroker &broker, const std::string &code,
                                               const std::string &address) {
    std::unique_ptr<CRendezvous> room(new CRendezvous(false, code, address));
    room->start(broker);
    return room;
}

std::string CRendezvous::topic(const char *leaf) const { return "zimbrel/room/" + _code + "/" + leaf; }

// Call with _lock held. Later problems do not replace the first, so the consequences of a failure
// cannot hide its cause.
void CRendezvous::fail(const std::string &problem) {
    if (_state == ROOM_FAILED) return;
    _state = ROOM_FAILED;
    _problem = problem;
}

void CRendezvous::start(const sBroker &broker) {
    // Held to the end, so a callback of the new network thread waits until start() has finished.
    std::lock_guard<std::mutex> hold(_lock);
    if (broker.host.empty()) return fail("no broker is set in online.ini");
    // Accepts only a code already in its normal form. This also keeps '/', '+' and '#', which have
    // a meaning in MQTT topics, out of the topic names.
    if (ReadRoomCode(_code) != _code) return fail("not a room code");
    if (!IsRoomAddress(_address)) return fail("this game's address cannot be sent");
    std::call_once(gLibrary, [] { mosquitto_lib_init(); });
    // The random id keeps client names apart: a broker drops the older of two clients with the
    // same name.
    _client = mosquitto_new(("zimbrel-" + _id).c_str(), true, this);
    if (!_client) return fail("cannot start the broker's client");
    // Message expiry exists only from MQTT 5 on, and the version has to be chosen before
    // connecting.
    mosquitto_int_option(_client, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_connect_v5_callback_set(_client, &CRendezvous::onConnect);
    mosquitto_subscribe_v5_callback_set(_client, &CRendezvous::onSubscribe);
    mosquitto_message_v5_callback_set(_client, &CRendezvous::onMessage);
    mosquitto_disconnect_v5_callback_set(_client, &CRendezvous::onDisconnect);
    mosquitto_log_callback_set(_client, &CRendezvous::onLog);
    // The code is the user name: the broker's rules give it that room and no other.
    mosquitto_username_pw_set(_client, _code.c_str(), nullptr);
    const char *ca = broker.caFile.empty() ? nullptr : broker.caFile.c_str();
    if (ca)
        mosquitto_tls_set(_client, ca, nullptr, nullptr, nullptr, nullptr);
    else
        mosquitto_int_option(_client, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    // Verify the certificate and that it names the broker.
    mosquitto_tls_opts_set(_client, kVerifyPeer, nullptr, nullptr);
    mosquitto_tls_insecure_set(_client, false);
    // The will travels inside the connect request, so it must be set before the connection is
    // made. Its empty retained payload deletes the room's state.
    if (_hosting) {
        // Vanishing clears the room.
        mosquitto_will_set_v5(_client, topic("state").c_str(), 0, nullptr, kQos, true, nullptr);
    }
    const int rc = mosquitto_connect_async(_client, broker.host.c_str(), broker.port, kKeepAliveSeconds);
    // On loopback the broker's certificate can come back, and fail, within the call itself.
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_ERRNO)
        return fail(_untrusted ? "the broker's certificate is not trusted" : "cannot reach the broker");
    // MOSQ_ERR_ERRNO comes this far as well: the loop runs, and if no connection follows, the
    // failure shows through update().
    if (mosquitto_loop_start(_client) != MOSQ_ERR_SUCCESS) return fail("cannot start the broker's client");
    _looping = true;
}

CRendezvous::~CRendezvous() {
    // start() failed before it made a client, so there is nothing to undo.
    if (!_client) return;
    bool connected;
    {
        // Held just for the read: mosquitto_loop_stop waits for the network thread, whose
        // callbacks take this lock, so keeping it would block both for ever.
        std::lock_guard<std::mutex> hold(_lock);
        connected = _connected;
    }
    // An orderly disconnect makes the broker discard the will, so the host has to clear the room
    // itself, before disconnecting.
    if (_hosting && connected) publishState("");
    mosquitto_disconnect(_client);
    // A connected client's thread ends by itself after the disconnect; without a connection it is
    // cancelled instead.
    if (_looping) mosquitto_loop_stop(_client, !connected);
    mosquitto_destroy(_client);
}

// Retained, so a joiner that subscribes later still receives it. An empty text deletes the
// retained message and needs no expiry; the property list is freed in either case.
void CRendezvous::publishState(const std::string &text) {
    mosquitto_property *expiry = Expiry(kStateExpirySeconds);
    mosquitto_publish_v5(_client, nullptr, topic("state").c_str(), static_cast<int>(text.size()), text.data(), kQos,
                         true, text.empty() ? nullptr : expiry);
    mosquitto_property_free_all(&expiry);
}

CRendezvous::eState CRendezvous::update() {
    std::lock_guard<std::mutex> hold(_lock);
    const auto now = std::chrono::steady_clock::now();
    // Only connecting and a joiner's wait have a deadline; a host may wait for a joiner without
    // limit.
    if (_state == ROOM_CONNECTING && (_untrusted || now >= _deadline))
        fail(_untrusted ? "the broker's certificate is not trusted" : "the broker does not answer");
    else if (_state == ROOM_WAITING && !_hosting && now >= _deadline)
        fail("the host does not answer");
    else if (_hosting && _state != ROOM_FAILED && _state != ROOM_CONNECTING && now >= _refresh) {
        _refresh = now + kRefreshEvery;
        // A room already taken is renewed as "taken", with the same id, so latecomers go on being
        // refused.
        publishState(std::string(kVersion) + (_state == ROOM_MET ? " taken " + _taker : " open") + " " + _address);
    }
    return _state;
}

// Returns a copy made under the lock, since the network thread writes _peer; it is empty until the
// state is ROOM_MET.
std::string CRendezvous::peerAddress() {
    std::lock_guard<std::mutex> hold(_lock);
    return _peer;
}

std::string CRendezvous::problem() {
    std::lock_guard<std::mutex> hold(_lock);
    return _problem;
}

void CRendezvous::onConnect(mosquitto *client, void *self, int reason, int, const mosquitto_property *) {
    CRendezvous *room = static_cast<CRendezvous *>(self);
    std::lock_guard<std::mutex> hold(room->_lock);
    // A connection that comes after update() has given up changes nothing.
    if (room->_state != ROOM_CONNECTING) return;
    if (reason != 0) {
        room->fail(reason == MQTT_RC_NOT_AUTHORIZED || reason == MQTT_RC_BAD_USERNAME_OR_PASSWORD
                       ? "the broker refuses this game"
                       : "the broker refuses the connection");
        // Without this call the library's loop would go on trying to connect.
        mosquitto_disconnect(client);
        return;
    }
    room->_connected = true;
    room->_state = ROOM_WAITING;
    room->_deadline = std::chrono::steady_clock::now() + ROOM_TIMEOUT;
    if (room->_hosting) {
        // Subscribing comes before announcing the room, so a joiner that reads "open" finds the
        // host already listening for its request.
        mosquitto_subscribe_v5(client, nullptr, room->topic("join").c_str(), kQos, 0, nullptr);
        room->_refresh = std::chrono::steady_clock::now() + kRefreshEvery;
        room->publishState(std::string(kVersion) + " open " + room->_address);
    } else {
        // The echo topic carries this joiner's own id, so another joiner's echo is not taken for
        // its own. Both topics go in one request and are answered by one onSubscribe.
        const std::string state = room->topic("state"), echo = room->topic(("echo/" + room->_id).c_str());
        char *topics[] = {const_cast<char *>(state.c_str()), const_cast<char *>(echo.c_str())};
        mosquitto_subscribe_multiple(client, nullptr, 2, topics, kQos, 0, nullptr);
    }
}

void CRendezvous::onSubscribe(mosquitto *client, void *self, int, int count, const int *granted,
                              const mosquitto_property *) {
    CRendezvous *room = static_cast<CRendezvous *>(self);
    std::lock_guard<std::mutex> hold(room->_lock);
    for (int i = 0; i < count; ++i)
        if (granted[i] >= 0x80) {
            room->fail("the broker refuses this room");
            mosquitto_disconnect(client);
            return;
        }
    if (room->_hosting) return;
    // The broker sends a retained message as it takes the subscription, so it comes
    // before this echo: an echo with no state before it means there is no such room.
    const std::string echo = room->topic(("echo/" + room->_id).c_str());
    mosquitto_publish_v5(client, nullptr, echo.c_str(), 4, "echo", kQos, false, nullptr);
}

void CRendezvous::onMessage(mosquitto *, void *self, const mosquitto_message *message, const mosquitto_property *) {
    CRendezvous *room = static_cast<CRendezvous *>(self);
    if (!message->topic || message->payloadlen < 0 || static_cast<size_t>(message->payloadlen) > ROOM_LARGEST_MESSAGE)
        return;
    // The payload has no ending null, so the text is built from its length, whose sign was tested
    // before the cast.
    const std::string text(static_cast<const char *>(message->payload), static_cast<size_t>(message->payloadlen));
    std::lock_guard<std::mutex> hold(room->_lock);
    room->message(message->topic, text);
}

void CRendezvous::message(const std::string &at, const std::string &text) {
    // A joiner that has met ignores what follows, so the host's clearing of the room does not undo
    // the meeting.
    if (_state != ROOM_WAITING && !(_state == ROOM_MET && _hosting)) return;
    const std::vector<std::string> words = Words(text);
    const bool ours = !words.empty() && words[0] == kVersion;
    if (_hosting) {
        // The first well-formed request takes the room; the others read "taken".
        if (at != topic("join") || _state != ROOM_WAITING || !ours || words.size() != 4 || words[1] != "join" ||
            words[2].size() != 16 || !IsRoomAddress(words[3]))
            return;
        _taker = words[2];
        _peer = words[3];
        _state = ROOM_MET;
        // This message is also the answer to the joiner, which finds its own id in it.
        publishState(std::string(kVersion) + " taken " + _taker + " " + _address);
        return;
    }
    if (at == topic("state")) {
        _sawState = true;
        // A host that leaves while a joiner waits sends an empty state; it has no words and ends
        // the wait here.
        if (!ours || words.size() < 3) return fail("no game has this code");
        if (words[1] == "open" && words.size() == 3 && IsRoomAddress(words[2])) {
            // "open" can arrive again, through a renewal or a repeated QoS 1 delivery, but the
            // request goes out once.
            if (_asked) return;
            _asked = true;
            const std::string ask = std::string(kVersion) + " join " + _id + " " + _address;
            mosquitto_property *expiry = Expiry(kJoinExpirySeconds);
            mosquitto_publish_v5(_client, nullptr, topic("join").c_str(), static_cast<int>(ask.size()), ask.data(),
                                 kQos, false, expiry);
            mosquitto_property_free_all(&expiry);
            return;
        }
        if (words[1] == "taken" && words.size() == 4 && IsRoomAddress(words[3])) {
            // Another id means that a different joiner came first.
            if (words[2] != _id) return fail("this code is taken");
            _peer = words[3];
            _state = ROOM_MET;
            return;
        }
        return fail("no game has this code");
    }
    if (at == topic(("echo/" + _id).c_str()) && !_sawState) fail("no game has this code");
}

void CRendezvous::onDisconnect(mosquitto *client, void *self, int reason, const mosquitto_property *) {
    CRendezvous *room = static_cast<CRendezvous *>(self);
    std::lock_guard<std::mutex> hold(room->_lock);
    room->_connected = false;
    // After the meeting the broker is no longer needed to learn the address, so losing it is not a
    // failure.
    if (room->_state == ROOM_FAILED || room->_state == ROOM_MET) return;
    // Reason 0 is a disconnect this side asked for.
    if (reason == 0) return;
    room->fail(room->_untrusted ? "the broker's certificate is not trusted" : "the broker closed the connection");
    mosquitto_disconnect(client);
}

// The mark becomes a failure later, in start(), update() or onDisconnect(), which hold the lock
// when they call fail().
void CRendezvous::onLog(mosquitto *, void *self, int, const char *text) {
    // The library says a refused certificate only here.
    // (It may be called under the lock, so it only marks.)
    if (text && std::strstr(text, "certificate verify failed")) static_cast<CRendezvous *>(self)->_untrusted = true;
}
