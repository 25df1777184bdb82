#include "NotchFolder.h"

#include "core/Files.h"
#include "core/Xdg.h"

std::filesystem::path notchFolder() {
    auto folder = xdg::dataHome() / "Quillaby";
    // The clipboard history and the notes are nobody else's business.
    files::createFolder(folder, 0700);
    return folder;
}
