#pragma once

struct AVCodec;

// The sample rate to encode sound of `rate` Hz at: the rate itself when the encoder and its file
// format hold it, else the nearest one they do (the sound is resampled to it), as a user expects
// from a converter rather than a refusal.
int rateToWrite(const AVCodec* codec, int rate);
