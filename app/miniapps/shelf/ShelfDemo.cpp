/*
 * Builds the snapshot mode's shelf paths from the home folder's Desktop.
 */
#include "ShelfDemo.h"

#include "core/Xdg.h"

std::vector<std::filesystem::path> demonstrationShelf() {
    // Only paths are built; nothing checks that these files exist.
    const auto desktop = xdg::home() / "Desktop";
    return {desktop / "Quarterly report.pdf", desktop / "Harbour at dusk.png", desktop / "Launch teaser.mp4",
            desktop / "Meeting notes.docx"};
}
