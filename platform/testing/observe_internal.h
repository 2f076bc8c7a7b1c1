// The stand-in's side of the observation interface: where the platform
// libraries report what they were asked to do.
#pragma once

#include "testing/observe.h"

namespace standin::observe::internal {

bool Recording();
// Fills in the sequence number, clock and thread, runs the hook, then logs.
void Record(Event event);
bool VirtualClockOn();
void AdvanceClock(uint64_t milliseconds);
bool KeepingZombies();
// The desktop mode a test chose; false when none was chosen.
bool TestDesktopMode(int& width, int& height, int& bitsPerPixel);

}  // namespace standin::observe::internal
