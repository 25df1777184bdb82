/*
 * Builds the two demonstration entries with fresh ids, no image file and dates counted back from
 * `now` in seconds.
 */
#include "ClipboardDemo.h"

std::vector<Clip> demoClips(Date now) {
    return {
        {Uuid::random(), Clip::Kind::text, "https://quillaby.app", "", "Safari",
         Date{now.sinceReference - 40}},
        {Uuid::random(), Clip::Kind::text, "Let's meet at the café on Elm Street at 10:30 tomorrow.", "",
         "Messages", Date{now.sinceReference - 300}},
    };
}
