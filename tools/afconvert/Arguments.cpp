#include "Arguments.h"

#include "Failure.h"

#include <charconv>
#include <string>
#include <vector>

const char* const usageLine =
    "usage: afconvert -f WAVE|AIFF|m4af|flac -d LEI16|LEI24|BEI16|BEI24|aac|flac [-b bitrate] "
    "[-c most-channels] input output";

Arguments parseArguments(int count, const char* const* words) {
    std::string fileFormat, dataFormat, bitRate, channels;
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        const std::string word = words[i];
        std::string* value = word == "-f"   ? &fileFormat
                             : word == "-d" ? &dataFormat
                             : word == "-b" ? &bitRate
                             : word == "-c" ? &channels
                                            : nullptr;
        if (value) {
            if (i + 1 >= count) throw Failure("Option " + word + " needs a value");
            if (!value->empty()) throw Failure("Option " + word + " is given twice");
            *value = words[++i];
            if (value->empty()) throw Failure("Option " + word + " needs a value");
        } else if (word.size() > 1 && word[0] == '-') {
            throw Failure("Unknown option " + word);
        } else {
            paths.push_back(word);
        }
    }
    if (fileFormat.empty() || dataFormat.empty())
        throw Failure("Both a file format (-f) and a data format (-d) are needed");
    auto target = findTarget(fileFormat, dataFormat);
    if (!target)
        throw Failure("Data format " + dataFormat + " can't be written as file format " + fileFormat);
    Arguments args;
    args.target = *target;
    if (!bitRate.empty()) {
        if (!target->takesBitRate) throw Failure("A bit rate (-b) applies only to AAC");
        auto [end, error] = std::from_chars(bitRate.data(), bitRate.data() + bitRate.size(), args.bitRate);
        if (error != std::errc() || end != bitRate.data() + bitRate.size() || args.bitRate <= 0)
            throw Failure("The bit rate must be a whole number of bits per second, not " + bitRate);
    }
    if (!channels.empty()) {
        auto [end, error] =
            std::from_chars(channels.data(), channels.data() + channels.size(), args.channels);
        if (error != std::errc() || end != channels.data() + channels.size() || args.channels <= 0)
            throw Failure("The channel count must be a whole number above 0, not " + channels);
    }
    if (paths.size() != 2) throw Failure("One input file and one output file are needed");
    args.input = paths[0];
    args.output = paths[1];
    return args;
}
