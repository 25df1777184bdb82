#pragma once
#include <string>
#include <vector>

// `--snapshot PNG [STATE [ARGUMENT…]]`: draws the notch in the chosen state, filled with
// demonstration data, into a PNG image 620 points wide at two pixels per point, then ends. It needs
// no display: nothing is shown, no status item is made, no player or pointer is watched, and nothing
// is read from or written to the user's settings and data. Returns the exit status, always 0.
int snapshotMode(int argc, char** argv, const std::vector<std::string>& args);
