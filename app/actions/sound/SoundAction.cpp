#include "SoundAction.h"

#include "SoundConversion.h"
#include "actions/Catalogue.h"

FileAction soundAction(SoundFormat format, std::string symbol) {
    return {rawValue(format), title(format), std::move(symbol),
            [format](const Urls& files, const Progress& progress) {
                return each(files, progress, [format](const std::filesystem::path& file, const Progress& p) {
                    return convertSound(file, format, p);
                });
            }};
}
