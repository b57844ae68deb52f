#ifndef ZIMBREL_SHELL_NOACCELERATION_H
#define ZIMBREL_SHELL_NOACCELERATION_H

#include <cstdint>

// The page the notice's "driver help" button opens: how to get a graphics
// driver that draws with the card.
constexpr const char kDriverHelpURL[] = "https://www.khronos.org/opengl/wiki/Getting_Started#Downloading_OpenGL";

// Shown when the graphics driver draws in software: one full-screen picture
// and a wait for the left button. True when the player chose the driver help
// button (the page is then opened and the game should end); false to play on.
bool NoAcceleration();

// Whether a point of the game space lies on the driver help button, edges
// included. Anywhere else, the continue button included, plays on.
bool IsOnDriverHelpButton(int32_t x, int32_t y);

#endif
