#pragma once
#include "Target.h"

#include <cstdint>
#include <filesystem>

// What one run of the helper is asked to do:
//   afconvert -f WAVE|AIFF|m4af|flac -d LEI16|LEI24|BEI16|BEI24|aac|flac [-b bits-per-second]
//             [-c most-channels] input output
struct Arguments {
    Target target{};
    std::int64_t bitRate = 0; // AAC only; 0 leaves the encoder's default
    int channels = 0;         // sound with more channels is mixed down to this many; 0 keeps them all
    std::filesystem::path input;
    std::filesystem::path output;
};

extern const char* const usageLine;

// Reads the command line (without the program name). Throws Failure with the reason it is refused.
Arguments parseArguments(int count, const char* const* words);
