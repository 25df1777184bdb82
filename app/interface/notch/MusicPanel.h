#pragma once
#include "ui/View.h"

#include <memory>

class MusicWatcher;
class SoundLevels;

// The left part of the home page: large artwork (a tap opens the player), the title, the artist (or
// the player's name when the artist is unknown) with the level bars while it plays, and the
// transport and mute buttons; "Nothing playing" with a hint when there is no track. Fills the space
// offered, its content at the leading edge.
qui::View MusicPanel(const std::shared_ptr<MusicWatcher>& music, const std::shared_ptr<SoundLevels>& sound);
