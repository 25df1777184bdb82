#include "AudioActions.h"

#include "SoundAction.h"

Paths runSoundAction(const std::string& id, const Paths& files, const Progress& progress) {
    const auto format = soundFormat(id);
    if (!format) noSuchConversion(id);
    return convertEachSound(files, *format, progress);
}
