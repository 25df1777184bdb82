/*
 * Checks what the catalogue offers for dropped files. Sound files get one row per sound format,
 * except formats that every dropped file is already in. The rows come in a fixed order, with fixed
 * titles and symbols. A video drop ends with MP3 and WAV rows. It also checks that soundFormat
 * accepts only each format's exact raw value.
 */
#include "actions/Catalogue.h"
#include "actions/sound/SoundFormat.h"
#include "support/OfferIds.h"

#include <gtest/gtest.h>

using testing_support::ids;

// A format is left out only when every file is already in it. Extensions match in any case, and
// .aif counts as aiff. An unknown sound extension such as .ogg gets all five formats, and a drop
// mixing sound with a .png is still audio.
TEST(SoundCatalogue, ASoundDropOffersEveryFormatItIsNotAllAlreadyIn) {
    struct Case {
        Paths files;
        std::vector<std::string> expected;
    } cases[] = {
        {{"/m/a.mp3", "/m/B.MP3"}, {"wav", "m4a", "flac", "aiff"}},
        {{"/m/a.wav"}, {"mp3", "m4a", "flac", "aiff"}},
        {{"/m/a.m4a"}, {"mp3", "wav", "flac", "aiff"}},
        {{"/m/a.flac"}, {"mp3", "wav", "m4a", "aiff"}},
        {{"/m/a.aiff"}, {"mp3", "wav", "m4a", "flac"}},
        {{"/m/a.AIF"}, {"mp3", "wav", "m4a", "flac"}},
        {{"/m/a.aif", "/m/b.aiff"}, {"mp3", "wav", "m4a", "flac", "aiff"}},
        {{"/m/a.mp3", "/m/b.wav", "/m/c.png"}, {"mp3", "wav", "m4a", "flac", "aiff"}},
        {{"/m/a.ogg"}, {"mp3", "wav", "m4a", "flac", "aiff"}},
    };
    for (auto& c : cases) {
        const auto offer = actions(c.files);
        EXPECT_EQ(offer.kind, FileKind::audio);
        // A failure is labelled with the drop's first file, so the message shows which case went
        // wrong.
        EXPECT_EQ(ids(offer), c.expected) << c.files.front();
    }
}

TEST(SoundCatalogue, TitlesAndSymbolsOfTheSoundRows) {
    const auto offer = actions({"/m/a.ogg"});
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"MP3", "waveform"},
        {"WAV", "waveform.path"},
        {"M4A", "music.note"},
        {"FLAC", "waveform.badge.plus"},
        {"AIFF", "music.quarternote.3"},
    };
    // .ogg is in none of the formats, so all five rows appear and their order can be checked index
    // by index.
    ASSERT_EQ(offer.actions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(offer.actions[i].title, expected[i].first);
        EXPECT_EQ(offer.actions[i].symbol, expected[i].second);
    }
}

TEST(SoundCatalogue, AVideoDropEndsWithItsSoundAsMP3AndWAV) {
    for (const char* file : {"/v/clip.mp4", "/v/Movie.MOV"}) {
        const auto offer = actions({file});
        EXPECT_EQ(offer.kind, FileKind::video);
        ASSERT_GE(offer.actions.size(), 2u);
        // Only the last two rows are pinned; whatever a video is offered before them is not
        // checked here.
        const auto& mp3 = offer.actions[offer.actions.size() - 2];
        const auto& wav = offer.actions.back();
        EXPECT_EQ(std::tie(mp3.id, mp3.title, mp3.symbol), std::make_tuple("mp3", "MP3", "waveform"));
        EXPECT_EQ(std::tie(wav.id, wav.title, wav.symbol), std::make_tuple("wav", "WAV", "waveform.path"));
    }
}

TEST(SoundFormat, RawValuesAreTheOnlyNamesAccepted) {
    for (auto f :
         {SoundFormat::mp3, SoundFormat::wav, SoundFormat::m4a, SoundFormat::flac, SoundFormat::aiff})
        EXPECT_EQ(soundFormat(rawValue(f)), f);
    // Parsing is exact: "MP3" and "aif" are accepted as file extensions by the catalogue but are
    // not format names.
    for (const char* other : {"MP3", "aif", "ogg", ""})
        EXPECT_EQ(soundFormat(other), std::nullopt) << other;
}
