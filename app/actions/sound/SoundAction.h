#pragma once
#include "SoundFormat.h"
#include "actions/FileAction.h"

// The catalogue entry of one sound format: id the raw value, title in capitals, the given symbol,
// and a run that converts each file in turn.
FileAction soundAction(SoundFormat format, std::string symbol);
