#include "NotchPages.h"

#include "DropTargets.h"
#include "MusicPanel.h"
#include "core/Weakly.h"
#include "interface/PillButton.h"
#include "shell/NotchModel.h"
#include "ui/Qui.h"

using namespace qui;

View HomePanel(const std::shared_ptr<MusicWatcher>& music, const std::shared_ptr<SoundLevels>& sound) {
    return HStack(VAlign::center, 18,
                  {MusicPanel(music, sound), DropHint(false, false).frame(190, std::nullopt)});
}

View WorkingPanel(const std::string& title, double progress) {
    return VStack(Align::center, 14,
                  {
                      Spacer(),
                      Text("Working on " + QString::fromStdString(title) + u'…').font(15, Weight::semibold),
                      ProgressBar(progress, 1).tint(white()).frame(300, std::nullopt),
                      Spacer(),
                  })
        .frame({.maxWidth = infinity});
}

View FailedPanel(const std::shared_ptr<NotchModel>& model, const std::string& message) {
    const bool canGoBack = !model->available().empty();
    return VStack(
               Align::center, 10,
               {
                   Spacer(),
                   Symbol("exclamationmark.triangle.fill").font(24).foregroundColor(yellow),
                   Text(message)
                       .font(14, Weight::medium)
                       .multilineTextAlignment(TextAlign::center)
                       .literalGlyphs(), // messages name files
                   HStack({
                       If(canGoBack,
                          [&] { return PillButton("Back", weakly(model, [](NotchModel& m) { m.back(); })); }),
                       PillButton("Close", weakly(model, [](NotchModel& m) { m.collapse(); })),
                   }),
                   Spacer(),
               })
        .frame({.maxWidth = infinity});
}

View DropPanel(const std::shared_ptr<NotchModel>& model, bool shelfOn) {
    const bool inside = model->dragInside();
    const bool onShelf = model->dropOnShelf();
    return If(
        shelfOn,
        [&] {
            return HStack(VAlign::center, 12,
                          {
                              DropZone("Convert", "Images · PDFs · Documents · Videos · Sound",
                                       "arrow.triangle.2.circlepath", inside && !onShelf),
                              DropZone("Keep on shelf", "Hold it here, drag it out later",
                                       "tray.and.arrow.down.fill", inside && onShelf),
                          });
        },
        [&] { return DropHint(inside, true); });
}
