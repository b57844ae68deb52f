#ifndef ZIMBREL_MATCH_TRANSITIONS_H
#define ZIMBREL_MATCH_TRANSITIONS_H

class KGraphic;

// The blocking animations between the screens of a match. Each draws every frame in
// full and presents it; none reads the keyboard or the quit flag, so none can be cut
// short.

// Fades whatever the back buffer holds to black: 21 frames, the last one black.
void FadeToBlack();
// inout true: the are-you-ready picture fades in on black while the music fades
// away; false: the picture fades out. 26 frames each way.
void FadeAreYouReady(bool inout);
// Fades from black to surface (a whole screen) with the glass over both wells:
// 42 frames, ending opaque with the glass at 0.4.
void FadeBlackToSurface(KGraphic *surface);
// Opens the glass over both wells while counting 3, 2, 1 and "go": 210 frames.
void DoTheGlassEffect();
// Drops the glass over both wells until it rests after its fourth impact: 158 frames.
void DropTheGlass();

#endif
