#pragma once
#include "core/Value.h"

class Hub;

// Fills the mini-app stores of a memory-only hub with their demonstration data, for the snapshot
// mode's pictures: each mini-app's own data comes from its folder (miniapps/<app>/), one line here
// per store. `now` dates what is dated (clips, meetings).
void fillDemonstrationData(Hub& hub, Date now);
