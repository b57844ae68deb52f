/*
 * Turns lines of text into the state of a virtual SDL joystick. KVirtualPad::poll drains the
 * command file without blocking, gathers the bytes until a line is complete and hands that line to
 * Run, which plugs or unplugs the pad or sets its buttons and left stick. The open file, the
 * unfinished line and the joystick are kept in file-level variables between calls, with no lock
 * around them.
 */
#include "kit/KVirtualPad.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include <SDL.h>

#include "kit/KPad.h"

namespace {

int gCommands = -1;   // the opened command file, -1 before
bool gOpened = false; // tried already
std::string gPartial; // a line not yet ended
SDL_Joystick *gStick = nullptr;
// Kept because a device index can shift as joysticks come and go, while the instance id stays with
// its device.
SDL_JoystickID gStickId = -1;

// The controller layer's button for a kit button named as in controls.ini; -1 for none.
int ControllerButton(const std::string &name) {
    for (int b = 0; b < kPadButtonCount; ++b)
        if (name == PadButtonName(static_cast<EPadButton>(b))) return ControllerButtonOf(static_cast<EPadButton>(b));
    return -1;
}

void Plug() {
    if (gStick) return;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Zimbrel test pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) {
        std::fprintf(stderr, "zimbrel: test pad: %s\n", SDL_GetError());
        return;
    }
    gStick = SDL_JoystickOpen(device);
    gStickId = gStick ? SDL_JoystickInstanceID(gStick) : -1;
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(device), guid, sizeof guid);
    // SDL hands over a string the caller must free; it may be null, which SDL_free accepts.
    char *mapping = SDL_GameControllerMappingForDeviceIndex(device);
    std::fprintf(stderr,
                 "zimbrel: test pad plugged in: device %d, game controller %s, name \"%s\", guid %s, mapping %s\n",
                 device, SDL_IsGameController(device) ? "yes" : "no",
                 SDL_GameControllerNameForIndex(device) ? SDL_GameControllerNameForIndex(device) : "(none)", guid,
                 mapping ? mapping : "(none)");
    SDL_free(mapping);
}

void Unplug() {
    if (!gStick) return;
    SDL_JoystickClose(gStick);
    gStick = nullptr;
    // Detaching takes a device index, so the pad's present one is looked up by its instance id.
    for (int device = 0; device < SDL_NumJoysticks(); ++device)
        if (SDL_JoystickGetDeviceInstanceID(device) == gStickId) SDL_JoystickDetachVirtual(device);
    gStickId = -1;
    std::fprintf(stderr, "zimbrel: test pad unplugged\n");
}

void Run(const std::string &line) {
    char verb[16] = {};
    char what[32] = {};
    int x = 0, y = 0;
    // A blank line yields no verb and is dropped; "plug" alone yields 1 and leaves what empty.
    if (std::sscanf(line.c_str(), "%15s %31s", verb, what) < 1) return;
    const std::string command = verb;
    if (command == "plug") Plug();
    if (command == "unplug") Unplug();
    // Tested after plug and unplug, so button and stick commands without an open pad are ignored.
    if (!gStick) return;
    if (command == "press" || command == "release") {
        const int button = ControllerButton(what);
        if (button >= 0) SDL_JoystickSetVirtualButton(gStick, button, command == "press" ? 1 : 0);
    }
    // %*s skips the verb uncounted, so 2 means both numbers were read; "stick 100" gives 1 and
    // moves nothing.
    if (command == "stick" && std::sscanf(line.c_str(), "%*s %d %d", &x, &y) == 2) {
        SDL_JoystickSetVirtualAxis(gStick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(x));
        SDL_JoystickSetVirtualAxis(gStick, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(y));
    }
}

} // namespace

void KVirtualPad::poll() {
    if (!gOpened) {
        // Set before the attempt, so a missing variable or a failed open is not tried again every
        // poll.
        gOpened = true;
        const char *path = std::getenv("ZIMBREL_TEST_PAD");
        // Read and write, so that the pipe never reads as ended between two writers.
        if (path && *path) gCommands = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    }
    if (gCommands < 0) return;
    char buffer[512];
    ssize_t got;
    // With O_NONBLOCK an empty pipe makes read return -1, which ends the loop instead of stalling
    // the game.
    while ((got = read(gCommands, buffer, sizeof buffer)) > 0) {
        gPartial.append(buffer, static_cast<size_t>(got));
        // One read may hold several lines or part of one: "press A\nrel" runs "press A" and keeps
        // "rel" for the next bytes.
        for (size_t end; (end = gPartial.find('\n')) != std::string::npos;) {
            Run(gPartial.substr(0, end));
            gPartial.erase(0, end + 1);
        }
    }
}

void KVirtualPad::shutdown() {
    Unplug();
    if (gCommands >= 0) close(gCommands);
    gCommands = -1;
    // Lets a later poll look up the variable and open the file anew.
    gOpened = false;
}
