#ifndef ZIMBREL_MATCH_ONLINE_RENDEZVOUS_H
#define ZIMBREL_MATCH_ONLINE_RENDEZVOUS_H

// Two games find each other by a room code, through an MQTT 5 broker (Mosquitto 2) that
// keeps every game to its room: the client's user name is the code, and the broker's
// rule `pattern readwrite zimbrel/room/%u/#` lets it read and write that room only.
//
// The host keeps one retained message on zimbrel/room/<code>/state: "zimbrel1 open
// <address>" while it waits, "zimbrel1 taken <joiner> <address>" once it took a joiner.
// Its will (sent by the broker when the host vanishes) and its leaving both clear it, and
// the message expires on its own, so nothing of a room outlives its host. A joiner reads
// the state; when it is open, it asks on zimbrel/room/<code>/join ("zimbrel1 join <its
// id> <address>"), and the host answers by marking the room taken by the first joiner
// only: a second joiner, or one that comes later, reads "taken" for another id and is
// refused. The broker's certificate is verified (TLS, against the system's authorities
// or the file given).

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

struct mosquitto;
struct mosquitto_message;
typedef struct mqtt5__property mosquitto_property;

// The letters of a code: no two that are read or heard alike (no B/8, I/L/1, O/Q/0, S/5,
// U/V, Z/2).
constexpr const char ROOM_CODE_LETTERS[] = "ACDEFGHJKMNPRTWXY";
constexpr size_t ROOM_CODE_LENGTH = 6;
// A new code, from the system's random source.
std::string NewRoomCode();
// The code as typed (lower case and spaces taken), or "" when it cannot be one.
std::string ReadRoomCode(const std::string &typed);

struct sBroker {
    std::string host; // none built in: empty until the player sets one
    int port = 8883;
    std::string caFile; // the authority the broker's certificate must come from; the system's when empty
};
// "host" or "host:port" (defaultPort when none), a host being a name or an IPv4
// address; false when it is neither.
bool ReadServerAddress(const std::string &text, int defaultPort, std::string *host, int *port);
// The broker's, the MQTT over TLS port when none.
bool ReadBrokerAddress(const std::string &text, sBroker *out);

// What may stand for an address in a room's messages: printable, no spaces, bounded.
constexpr size_t ROOM_LONGEST_ADDRESS = 2100; // an SDP of a few candidates, base64
bool IsRoomAddress(const std::string &address);
// The bound on any message of a room, on both sides and in the broker's configuration.
constexpr size_t ROOM_LARGEST_MESSAGE = 2560;
// A failure is said within this long.
constexpr std::chrono::milliseconds ROOM_TIMEOUT{5000};

class CRendezvous {
public:
    enum eState {
        ROOM_CONNECTING, // to the broker
        ROOM_WAITING,    // host: for a joiner; joiner: for the host's answer
        ROOM_MET,        // peerAddress() is the other game's
        ROOM_FAILED,     // problem() says why; nothing more happens
    };

    // Hosting the code (a new one from NewRoomCode()) at this game's address.
    static std::unique_ptr<CRendezvous> host(const sBroker &broker, const std::string &code,
                                             const std::string &address);
    // Joining the host of that code, saying this game's address.
    static std::unique_ptr<CRendezvous> join(const sBroker &broker, const std::string &code,
                                             const std::string &address);
    // Clears the room (a host's) and leaves the broker.
    ~CRendezvous();
    CRendezvous(const CRendezvous &) = delete;
    CRendezvous &operator=(const CRendezvous &) = delete;

    // Keeps the time (a failure after ROOM_TIMEOUT) and the host's message fresh; call
    // often. Never blocks.
    eState update();
    const std::string &code() const { return _code; }
    std::string peerAddress();
    std::string problem();

private:
    CRendezvous(bool hosting, const std::string &code, const std::string &address);
    void start(const sBroker &broker);
    void fail(const std::string &problem);
    void publishState(const std::string &text);
    std::string topic(const char *leaf) const;

    static void onConnect(mosquitto *, void *self, int reason, int flags, const mosquitto_property *);
    static void onSubscribe(mosquitto *, void *self, int mid, int count, const int *granted,
                            const mosquitto_property *);
    static void onMessage(mosquitto *, void *self, const mosquitto_message *message, const mosquitto_property *);
    static void onDisconnect(mosquitto *, void *self, int reason, const mosquitto_property *);
    static void onLog(mosquitto *, void *self, int level, const char *text);
    void message(const std::string &topic, const std::string &text);

    const bool _hosting;
    const std::string _code;
    const std::string _address;
    const std::string _id; // a joiner's, random
    mosquitto *_client = nullptr;
    bool _looping = false;

    std::mutex _lock; // the network thread's callbacks against the game's calls
    eState _state = ROOM_CONNECTING;
    std::string _peer;
    std::string _problem;
    std::atomic<bool> _untrusted{false}; // the TLS layer refused the broker's certificate
    bool _sawState = false;              // a joiner: the room's retained state came
    bool _asked = false;                 // a joiner: its request went
    std::string _taker;                  // a host: the id of the joiner it took
    bool _connected = false;
    std::chrono::steady_clock::time_point _deadline;
    std::chrono::steady_clock::time_point _refresh;
};

#endif
