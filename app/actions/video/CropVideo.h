#pragma once
#include "SubjectPath.h"
#include "VideoComposition.h"
#include "VideoInfo.h"
#include "actions/FileAction.h"

#include <string>

// The window of a crop: the largest region of the wanted ratio inside the upright picture, and
// the even pixel size that every output frame has. Nothing is scaled.
struct CropSize {
    double cropWidth = 0, cropHeight = 0;
    int renderWidth = 0, renderHeight = 0;
};
CropSize cropSize(double width, double height, double aspectW, double aspectH);

// Frames per second of the result: the nominal rate rounded (halves away from zero), or 30 when
// the file gives none. The frame duration is one over it.
int frameTimescale(float fps);

// The top-left corner of the window on one axis for a subject at `p` (0 to 1): centred on the
// subject, kept inside the picture, rounded to a whole pixel.
double windowOffset(double p, double size, int render);

// Turns a source frame upright and moves the window for a subject at `p` to the origin.
AffineTransform windowTransform(const VideoInfo& info, Point p, const CropSize& size);

// The composition that moves the window along the path: set at time zero to the first point, then
// a straight ramp from each entry to the next.
VideoComposition cropComposition(const VideoInfo& info, const SubjectPath& path, const CropSize& size);

// One line of the path trace: "t=0.00 x=0.50 y=0.50\n".
std::string traceLine(const PathEntry& entry);

// Crops a movie to aspectW:aspectH with a window that follows its subject, as
// "<name> <W>x<H>.mp4" at the highest-quality preset. Sampling fills the first 30 % of the
// progress, the export the rest. With QUILLABY_DEBUG set, the path is traced on standard error.
// Throws ActionError "No video found in this file", "Couldn't read NAME" when neither the header
// nor any packet tells the movie's length, or the export's failures; a movie without a recognisable subject
// is cropped around the centre.
Paths cropVideo(const std::filesystem::path& input, double aspectW, double aspectH, const Progress& progress);
