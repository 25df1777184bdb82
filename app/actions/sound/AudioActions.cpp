#include "AudioActions.h"

#include "SoundAction.h"
#include "actions/Catalogue.h"

void audioActions(const Urls& f, std::vector<FileAction>& out) {
    if (!allAre(f, "mp3")) out.push_back(soundAction(SoundFormat::mp3, "waveform"));
    if (!allAre(f, "wav")) out.push_back(soundAction(SoundFormat::wav, "waveform.path"));
    if (!allAre(f, "m4a")) out.push_back(soundAction(SoundFormat::m4a, "music.note"));
    if (!allAre(f, "flac")) out.push_back(soundAction(SoundFormat::flac, "waveform.badge.plus"));
    if (!allAre(f, "aiff") && !allAre(f, "aif"))
        out.push_back(soundAction(SoundFormat::aiff, "music.quarternote.3"));
}
