// afconvert: converts the sound of a media file into WAVE, AIFF, MPEG-4 AAC or FLAC, keeping its
// sample rate (or the nearest one the format holds) and channel count. It exits 0 only once the output is
// complete in the requested format; otherwise the reason is the last line on standard error and no output is
// left.
#include "Arguments.h"
#include "Failure.h"
#include "PartialFile.h"
#include "SoundReader.h"
#include "SoundWriter.h"

#include <cstdio>
#include <optional>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

int main(int argc, char** argv) {
    // FFmpeg's own diagnostics would push the reason off the last line of standard error.
    av_log_set_level(AV_LOG_QUIET);
    try {
        Arguments args;
        try {
            args = parseArguments(argc - 1, argv + 1);
        } catch (const Failure&) {
            std::fprintf(stderr, "%s\n", usageLine);
            throw;
        }
        SoundReader reader(args.input);
        PartialFile output(args.output);
        std::optional<SoundWriter> writer;
        reader.read([&](const AVFrame* frame) {
            if (!writer)
                writer.emplace(args.target, args.bitRate, args.channels, output.path(), frame,
                               reader.precisionBits(frame));
            writer->write(frame);
        });
        if (!writer) throw Failure("No sound could be decoded from " + reader.name());
        writer->finish();
        // A file of a few samples at a rate the format can't hold resamples to nothing: an output
        // without sound is no conversion.
        if (writer->samplesEncoded() == 0)
            throw Failure("Too little sound in " + reader.name() + " to convert");
        writer.reset();
        output.commit();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
