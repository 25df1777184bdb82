#pragma once

// Whether this computer can encode AVIF pictures: libheif with an AV1 encoder, and a known media
// type for the results. Asked once; libheif is loaded by name for the question, so that the notch
// links no picture codec.
bool avifEncoderPresent();
