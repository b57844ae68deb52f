#ifndef ZIMBREL_TESTS_ONLINE_BROKER_H
#define ZIMBREL_TESTS_ONLINE_BROKER_H

// A broker for the tests: mosquitto started on a free loopback port from the
// repository's configuration and rules (tools/servers/), with two certificate
// authorities made at test time in a private folder: "trusted" signed the broker's
// certificate for localhost, "other" did not. The rules add one user, "observer", who
// may read every room's state (a test's way to see the code a game shows).

#include <string>

namespace testbroker {

// Why the broker cannot run here (mosquitto or openssl missing), or "".
std::string Missing();
// Starts it; false when it did not start (said on the error stream).
bool Start();
// Stops it and removes its folder.
void Stop();
int Port();
// The folder of its files: trusted-ca.crt, other-ca.crt.
const std::string &Folder();
// A free TCP port on loopback, nobody listening.
int FreePort();

} // namespace testbroker

#endif
