#include "MusicPanel.h"

#include "ArtworkPicture.h"
#include "ArtworkView.h"
#include "BarsView.h"
#include "core/Weakly.h"
#include "interface/IconButton.h"
#include "media/MusicWatcher.h"
#include "media/SoundLevels.h"
#include "ui/Qui.h"

using namespace qui;

namespace {
std::vector<View> trackLines(const std::shared_ptr<MusicWatcher>& music, const NowPlaying& now,
                             Published<SoundLevels::Levels>& levels) {
    const std::string& byline = now.artist.empty() ? now.player : now.artist;
    return {
        Text(now.title).font(15, Weight::semibold).lineLimit(1),
        HStack(VAlign::center, 6,
               {
                   Text(byline).font(13).foregroundColor(white(0.6)).lineLimit(1),
                   If(now.playing, [&] { return BarsView(levels, true).frame(20, 12); }),
               }),
        HStack(VAlign::center, 14,
               {
                   IconButton("backward.fill", 15, weakly(music, [](MusicWatcher& m) { m.previous(); })),
                   IconButton(now.playing ? "pause.fill" : "play.fill", 22,
                              weakly(music, [](MusicWatcher& m) { m.playPause(); })),
                   IconButton("forward.fill", 15, weakly(music, [](MusicWatcher& m) { m.next(); })),
                   IconButton(music->muted() ? "speaker.slash.fill" : "speaker.wave.2.fill", 14,
                              weakly(music, [](MusicWatcher& m) { m.toggleMute(); }))
                       .opacity(0.8),
               })
            .padding(Edges::top, 8),
    };
}

std::vector<View> nothingPlaying() {
    return {
        Text("Nothing playing").font(15, Weight::semibold),
        Text("Play music or a video in any app").font(12).foregroundColor(white(0.55)).fixedSize(false, true),
    };
}
} // namespace

View MusicPanel(const std::shared_ptr<MusicWatcher>& music, const std::shared_ptr<SoundLevels>& sound) {
    const auto& now = music->now();
    return HStack(
               VAlign::center, 14,
               {
                   ArtworkView(ArtworkPicture::of(music)->picture(), 84, 14)
                       .onTap(weakly(music, [](MusicWatcher& m) { m.openPlayer(); })),
                   VStack(Align::leading, 4, now ? trackLines(music, *now, sound->levels) : nothingPlaying()),
                   Spacer(0),
               })
        .frame({.maxWidth = infinity, .maxHeight = infinity, .alignment = Alignment::leading});
}
