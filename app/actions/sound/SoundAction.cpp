#include "SoundAction.h"

#include "SoundConversion.h"
#include "actions/EachFile.h"

Paths convertEachSound(const Paths& files, SoundFormat format, const Progress& progress) {
    return each(files, progress, [format](const std::filesystem::path& file, const Progress& p) {
        return convertSound(file, format, p);
    });
}
