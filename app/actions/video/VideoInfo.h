#pragma once
#include "AffineTransform.h"
#include "MediaAsset.h"

// The facts of a movie's first video track that the video converters need.
struct VideoInfo {
    MediaTrack track;
    double width = 0, height = 0; // the picture's size when shown upright
    AffineTransform upright;      // turns a source frame upright with its top-left corner at (0, 0)
    double duration = 0;          // seconds; NaN when the file does not say
    float fps = 0;                // nominal frame rate; 0 when the file does not say
};

// Throws ActionError "No video found in this file" when the asset has no video track, and
// "Couldn't read NAME" when its first video track has no picture size: the demuxer met no picture
// header it could decode, so nothing can be cropped, scaled or shown.
VideoInfo videoInfo(const MediaAsset& asset);
