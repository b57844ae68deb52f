/*
 * Turns one frame's chain events and spark bursts into banner speeds and sparks on the boards they
 * name.
 */
#include "match/boardshow.h"

void ShowFrameOut(bool frameOfPlay, sMatch &match) {
    if (frameOfPlay) {
        for (sBoardShow &show : match.show) StepSparks(show);
        for (const sMatchEvent &event : match.events) {
            if (event.kind != EVENT_CHAIN_STEP) continue;
            sCombo *banners = match.show[event.side].banners;
            if (event.value == 2) banners[0].speed = 0.02f;
            if (event.value > 2) {
                banners[0].speed = -0.05f;
                banners[1].speed = 0.02f;
            }
        }
    }
    // Copied in after the stepping above, so a new spark takes its slot unmoved.
    for (const sSparkBurst &burst : match.bursts) match.show[burst.side].sparks[burst.slot] = burst.spark;
    match.bursts.clear();
}
