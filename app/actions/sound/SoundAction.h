#pragma once
#include "SoundFormat.h"
#include "actions/FileAction.h"

// Every file converted to `format` in turn, each file's progress scaled to its share of the run.
Paths convertEachSound(const Paths& files, SoundFormat format, const Progress& progress);
