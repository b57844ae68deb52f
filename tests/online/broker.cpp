/*
 * Runs a real mosquitto broker with TLS on a loopback port for the tests. Start builds a temporary
 * folder holding certificates, access rules and a configuration derived from the repository's,
 * then forks the broker and waits until it accepts connections. Folder, port and process id are
 * shared state that Start sets and Stop uses to clean up, so there is one broker at a time and
 * Port is meaningful only after Start.
 */
#include "tests/online/broker.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef ZIMBREL_SERVERS_DIR
#error "the test broker needs the servers' configuration folder"
#endif

namespace testbroker {
namespace {

std::string gFolder;
int gPort = 0;
// Stays -1 until the fork; Stop signals only a positive id, because kill treats 0 and -1 as whole
// groups of processes.
pid_t gBroker = -1;

bool Run(const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// Probes with a bare TCP connect and no TLS handshake, so true means only that the port accepts
// connections.
bool Listening(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr *>(&at), sizeof at) == 0;
    close(s);
    return ok;
}

// A certificate authority and a certificate for "localhost" signed by it.
bool MakeAuthority(const std::string &name) {
    const std::string d = gFolder + "/" + name;
    return Run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=zimbrel-test-" + name + " -keyout " + d +
               "-ca.key -out " + d + "-ca.crt");
}

} // namespace

std::string Missing() {
    // The second test finds a broker in /usr/sbin when PATH lacks that folder; Start falls back to
    // the same path.
    if (!Run("command -v mosquitto") && !Run("test -x /usr/sbin/mosquitto"))
        return "mosquitto is not installed (Debian package mosquitto)";
    if (!Run("command -v openssl")) return "openssl is not installed (Debian package openssl)";
    return "";
}

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr *>(&at), sizeof at);
    socklen_t size = sizeof at;
    getsockname(s, reinterpret_cast<sockaddr *>(&at), &size);
    close(s);
    return ntohs(at.sin_port);
}

int Port() { return gPort; }
const std::string &Folder() { return gFolder; }

bool Start() {
    char folder[] = "/tmp/zimbrel-broker-XXXXXX";
    if (!mkdtemp(folder)) return false;
    gFolder = folder;
    // Only "trusted" signs the broker's certificate, so a client that knows just "other" cannot
    // verify it.
    if (!MakeAuthority("trusted") || !MakeAuthority("other")) return false;
    const std::string d = gFolder + "/";
    std::ofstream(d + "san.ext") << "subjectAltName=DNS:localhost\n";
    if (!Run("openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout " + d + "broker.key -out " + d +
             "broker.csr") ||
        !Run("openssl x509 -req -days 2 -in " + d + "broker.csr -CA " + d + "trusted-ca.crt -CAkey " + d +
             "trusted-ca.key -CAcreateserial -extfile " + d + "san.ext -out " + d + "broker.crt"))
        return false;
    // The repository's rules, and the observer's.
    {
        std::ifstream rules(std::string(ZIMBREL_SERVERS_DIR) + "/mosquitto.acl");
        std::ofstream acl(d + "mosquitto.acl");
        // A user line opens a section that runs to the next one, so the observer's goes last,
        // leaving the repository's rules as they were.
        acl << rules.rdbuf() << "\nuser observer\ntopic read zimbrel/room/+/state\n";
    }
    // The repository's configuration with the test's listener, files and user in place
    // of the installed ones.
    gPort = FreePort();
    std::ifstream repository(std::string(ZIMBREL_SERVERS_DIR) + "/mosquitto.conf");
    std::ostringstream conf;
    const passwd *self = getpwuid(getuid());
    // Naming the current account keeps a broker started as root from switching to another one that
    // cannot read this private folder.
    conf << "listener " << gPort << " 127.0.0.1\ncertfile " << d << "broker.crt\nkeyfile " << d
         << "broker.key\nacl_file " << d << "mosquitto.acl\nuser " << (self ? self->pw_name : "root")
         << "\nlog_dest none\n";
    for (std::string line; std::getline(repository, line);) {
        // The key is the text before the first space, or the whole line without one: "listener
        // 8883" gives "listener" and is dropped.
        const std::string key = line.substr(0, line.find(' '));
        if (key != "listener" && key != "certfile" && key != "keyfile" && key != "acl_file") conf << line << "\n";
    }
    std::ofstream(d + "mosquitto.conf") << conf.str();
    const std::string confPath = d + "mosquitto.conf";
    gBroker = fork();
    if (gBroker == 0) {
        execlp("mosquitto", "mosquitto", "-c", confPath.c_str(), static_cast<char *>(nullptr));
        execl("/usr/sbin/mosquitto", "mosquitto", "-c", confPath.c_str(), static_cast<char *>(nullptr));
        // Reached only if both execs fail; _exit keeps the child from running the test program's
        // exit handlers.
        _exit(127);
    }
    // Up to 100 tries 50 ms apart, about five seconds, cut short once waitpid reports that the
    // child has exited.
    for (int i = 0; i < 100; ++i) {
        if (Listening(gPort)) return true;
        int status;
        if (waitpid(gBroker, &status, WNOHANG) == gBroker) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "mosquitto did not start from %s/mosquitto.conf\n", gFolder.c_str());
    return false;
}

void Stop() {
    if (gBroker > 0) {
        kill(gBroker, SIGTERM);
        waitpid(gBroker, nullptr, 0);
        gBroker = -1;
    }
    if (!gFolder.empty()) Run("rm -rf " + gFolder);
}

} // namespace testbroker
