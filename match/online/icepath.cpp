#include "match/online/icepath.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <glib-unix.h>
#include <nice/agent.h>

#include "match/online/link.h"

namespace {

constexpr unsigned kComponent = 1;
constexpr size_t kLargestDatagram = 2048;
constexpr guint kCloseMs = 300; // an allocation not released in time expires on the relay by itself

// A server's IPv4 address: libnice takes addresses, not names.
std::string Resolve(const std::string &host) {
    addrinfo hints{}, *found = nullptr;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return "";
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(found->ai_addr)->sin_addr, text, sizeof text);
    freeaddrinfo(found);
    return text;
}

bool IsSdpText(const std::string &text) {
    if (text.empty() || text.size() > ICE_LARGEST_SDP) return false;
    for (const char c : text)
        if ((c < ' ' || c > '~') && c != '\n' && c != '\r') return false;
    return true;
}

} // namespace

CIcePath::CIcePath(bool controlling, const sIceServers &servers, const std::vector<std::string> &addresses) {
    _deadline = BootClockMs() + ICE_GATHER_MS;
    _context = g_main_context_new();
    _loop = g_main_loop_new(_context, FALSE);
    // Regular nomination: the best pair that works, not the first to answer (a relay
    // answers at once where punching a hole through two routers takes a retry).
    _agent = nice_agent_new_full(_context, NICE_COMPATIBILITY_RFC5245, NICE_AGENT_OPTION_REGULAR_NOMINATION);
    // UDP only, and nothing asked of the router (no UPnP): the checks find the way.
    g_object_set(_agent, "controlling-mode", controlling, "ice-tcp", FALSE, "upnp", FALSE, nullptr);
    for (const std::string &a : addresses) {
        NiceAddress address;
        nice_address_init(&address);
        if (nice_address_set_from_string(&address, a.c_str())) nice_agent_add_local_address(_agent, &address);
    }
    _stream = nice_agent_add_stream(_agent, 1);
    // Of the names SDP allows, the one for what is not sound or pictures.
    nice_agent_set_stream_name(_agent, _stream, "application");
    if (!servers.stunHost.empty()) {
        const std::string ip = Resolve(servers.stunHost);
        if (!ip.empty())
            g_object_set(_agent, "stun-server", ip.c_str(), "stun-server-port", static_cast<guint>(servers.stunPort),
                         nullptr);
    }
    if (!servers.turnHost.empty()) {
        const std::string ip = Resolve(servers.turnHost);
        if (!ip.empty())
            nice_agent_set_relay_info(_agent, _stream, kComponent, ip.c_str(), static_cast<guint>(servers.turnPort),
                                      servers.turnUser.c_str(), servers.turnPassword.c_str(), NICE_RELAY_TYPE_TURN_UDP);
    }
    g_signal_connect(_agent, "candidate-gathering-done", G_CALLBACK(&CIcePath::onGatheringDone), this);
    g_signal_connect(_agent, "component-state-changed", G_CALLBACK(&CIcePath::onStateChanged), this);
    nice_agent_attach_recv(_agent, _stream, kComponent, _context, &CIcePath::onReceive, this);

    // The loopback socket the network library talks to.
    _socket = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    if (_socket < 0 || bind(_socket, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
        getsockname(_socket, reinterpret_cast<sockaddr *>(&at), &size) != 0) {
        fail("the network could not be opened");
        return;
    }
    _loopbackPort = ntohs(at.sin_port);
    GSource *source = g_unix_fd_source_new(_socket, G_IO_IN);
    const GUnixFDSourceFunc readable = [](gint fd, GIOCondition condition, gpointer self) -> gboolean {
        return CIcePath::onLibraryDatagram(fd, condition, self);
    };
    // GLib takes every source's callback as one type; a file's source calls it as its own.
    g_source_set_callback(source, reinterpret_cast<GSourceFunc>(reinterpret_cast<void (*)()>(readable)), this, nullptr);
    g_source_attach(source, _context);
    g_source_unref(source);

    if (!nice_agent_gather_candidates(_agent, _stream)) {
        fail("the network could not be opened");
        return;
    }
    _thread = std::thread([this] {
        // The loop's context is this thread's own, where libnice calls back.
        g_main_context_push_thread_default(_context);
        g_main_loop_run(_loop);
        g_main_context_pop_thread_default(_context);
    });
}

CIcePath::~CIcePath() {
    if (_thread.joinable()) {
        // The relay's allocation is released first, as libnice asks (freeing an agent whose
        // relay is still refreshed may crash), then the loop quits; a server gone silent
        // holds it up kCloseMs at most.
        g_main_context_invoke(
            _context,
            [](gpointer self) -> gboolean {
                CIcePath *path = static_cast<CIcePath *>(self);
                const GAsyncReadyCallback closed = [](GObject *, GAsyncResult *, gpointer loop) {
                    g_main_loop_quit(static_cast<GMainLoop *>(loop));
                };
                nice_agent_close_async(path->_agent, closed, path->_loop);
                GSource *late = g_timeout_source_new(kCloseMs);
                g_source_set_callback(
                    late,
                    [](gpointer loop) -> gboolean {
                        g_main_loop_quit(static_cast<GMainLoop *>(loop));
                        return G_SOURCE_REMOVE;
                    },
                    path->_loop, nullptr);
                g_source_attach(late, path->_context);
                g_source_unref(late);
                return G_SOURCE_REMOVE;
            },
            this);
        _thread.join();
    }
    if (_agent) g_object_unref(_agent);
    g_main_loop_unref(_loop);
    g_main_context_unref(_context);
    if (_socket >= 0) close(_socket);
}

void CIcePath::fail(const std::string &problem) {
    if (_state == ICE_FAILED) return;
    _state = ICE_FAILED;
    _problem = problem;
}

CIcePath::eState CIcePath::update() {
    std::lock_guard<std::mutex> hold(_lock);
    const bool late = static_cast<int32_t>(BootClockMs() - _deadline) > 0;
    // Gathering that takes too long (a STUN or TURN server that does not answer) ends
    // with what it has.
    if (_state == ICE_GATHERING && late) _state = ICE_GATHERED;
    if (_state == ICE_CHECKING && late) fail("no way through to the other machine was found");
    return _state;
}

std::string CIcePath::localSdp() {
    gchar *sdp = nice_agent_generate_local_sdp(_agent);
    const std::string text = sdp ? sdp : "";
    g_free(sdp);
    if (text.size() > ICE_LARGEST_SDP) return "";
    gchar *encoded = g_base64_encode(reinterpret_cast<const guchar *>(text.data()), text.size());
    const std::string word = encoded;
    g_free(encoded);
    return word;
}

bool CIcePath::remoteSdp(const std::string &encoded) {
    // Outside input: decoded only when it can be base64 of a bounded SDP.
    if (encoded.empty() || encoded.size() > (ICE_LARGEST_SDP + 2) / 3 * 4) return false;
    for (const char c : encoded)
        if (!g_ascii_isalnum(c) && c != '+' && c != '/' && c != '=') return false;
    gsize length = 0;
    guchar *bytes = g_base64_decode(encoded.c_str(), &length);
    const std::string sdp(reinterpret_cast<const char *>(bytes), length);
    g_free(bytes);
    if (!IsSdpText(sdp) || nice_agent_parse_remote_sdp(_agent, sdp.c_str()) <= 0) return false;
    std::lock_guard<std::mutex> hold(_lock);
    if (_state == ICE_GATHERING || _state == ICE_GATHERED) {
        _state = ICE_CHECKING;
        _deadline = BootClockMs() + ICE_CHECK_MS;
    }
    return true;
}

bool CIcePath::relayed() {
    NiceCandidate *local = nullptr, *remote = nullptr;
    if (!nice_agent_get_selected_pair(_agent, _stream, kComponent, &local, &remote)) return false;
    return local->type == NICE_CANDIDATE_TYPE_RELAYED || remote->type == NICE_CANDIDATE_TYPE_RELAYED;
}

std::string CIcePath::problem() {
    std::lock_guard<std::mutex> hold(_lock);
    return _problem;
}

void CIcePath::passToLibraryPort(uint16_t port) {
    std::lock_guard<std::mutex> hold(_lock);
    _library.sin_family = AF_INET;
    _library.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    _library.sin_port = htons(port);
    _libraryKnown = true;
}

void CIcePath::onGatheringDone(NiceAgent *, unsigned, void *self) {
    CIcePath *path = static_cast<CIcePath *>(self);
    std::lock_guard<std::mutex> hold(path->_lock);
    if (path->_state == ICE_GATHERING) path->_state = ICE_GATHERED;
}

void CIcePath::onStateChanged(NiceAgent *, unsigned, unsigned, unsigned state, void *self) {
    CIcePath *path = static_cast<CIcePath *>(self);
    std::lock_guard<std::mutex> hold(path->_lock);
    if (state == NICE_COMPONENT_STATE_READY && path->_state == ICE_CHECKING) path->_state = ICE_READY;
    if (state == NICE_COMPONENT_STATE_FAILED) path->fail("no way through to the other machine was found");
}

void CIcePath::onReceive(NiceAgent *, unsigned, unsigned, unsigned length, char *bytes, void *self) {
    CIcePath *path = static_cast<CIcePath *>(self);
    sockaddr_in to;
    {
        std::lock_guard<std::mutex> hold(path->_lock);
        if (!path->_libraryKnown) return;
        to = path->_library;
    }
    sendto(path->_socket, bytes, length, 0, reinterpret_cast<sockaddr *>(&to), sizeof to);
}

int CIcePath::onLibraryDatagram(int fd, unsigned, void *self) {
    CIcePath *path = static_cast<CIcePath *>(self);
    char bytes[kLargestDatagram];
    for (;;) {
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t got = recvfrom(fd, bytes, sizeof bytes, 0, reinterpret_cast<sockaddr *>(&from), &size);
        if (got < 0) break;
        {
            std::lock_guard<std::mutex> hold(path->_lock);
            // Only the library on this machine speaks here.
            if (from.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) continue;
            if (!path->_libraryKnown) {
                path->_library = from;
                path->_libraryKnown = true;
            }
        }
        // Sent as soon as a pair works (the controlled side may hear the other's first
        // datagram before its checks are over); before that libnice drops it, and the
        // library sends again.
        nice_agent_send(path->_agent, path->_stream, kComponent, static_cast<guint>(got), bytes);
    }
    return G_SOURCE_CONTINUE;
}
