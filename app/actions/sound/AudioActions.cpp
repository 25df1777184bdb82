#include "AudioActions.h"

#include "SoundAction.h"

Urls runSoundAction(const std::string& id, const Urls& files, const Progress& progress) {
    const auto format = soundFormat(id);
    if (!format) noSuchConversion(id);
    return convertEachSound(files, *format, progress);
}
