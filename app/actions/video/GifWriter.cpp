#include "GifWriter.h"

#include "LibAv.h"
#include "actions/ActionError.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

#include <cstring>
#include <string>

namespace {
constexpr AVRational frameTime{1, 10};    // 0.1 s a frame
constexpr AVRational gifTimeBase{1, 100}; // GIF delays count hundredths
const char* const cannotSave = "Couldn't save the GIF";
} // namespace

struct GifWriter::Parts {
    AVFormatContext* output = nullptr;
    AVFilterGraph* graph = nullptr;
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    libav::CodecContext encoder;
    AVStream* stream = nullptr;
    int width = 0, height = 0;
    int64_t frames = 0;

    ~Parts() {
        avfilter_graph_free(&graph);
        if (output) {
            avio_closep(&output->pb);
            avformat_free_context(output);
        }
    }

    void makeGraph(int w, int h) {
        graph = avfilter_graph_alloc();
        if (!graph) throw libav::Error(AVERROR(ENOMEM));
        const std::string args = "video_size=" + std::to_string(w) + "x" + std::to_string(h) +
                                 ":pix_fmt=" + std::to_string(int(AV_PIX_FMT_RGB24)) +
                                 ":time_base=1/10:pixel_aspect=1/1";
        libav::check(avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", args.c_str(),
                                                  nullptr, graph));
        libav::check(avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr,
                                                  nullptr, graph));
        AVFilterInOut* outputs = avfilter_inout_alloc();
        AVFilterInOut* inputs = avfilter_inout_alloc();
        if (!outputs || !inputs) {
            avfilter_inout_free(&outputs);
            avfilter_inout_free(&inputs);
            throw libav::Error(AVERROR(ENOMEM));
        }
        outputs->name = av_strdup("in");
        outputs->filter_ctx = source;
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink;
        const int parsed = avfilter_graph_parse_ptr(
            graph, "[in]split[a][b];[a]palettegen[p];[b][p]paletteuse[out]", &inputs, &outputs, nullptr);
        avfilter_inout_free(&outputs);
        avfilter_inout_free(&inputs);
        libav::check(parsed);
        libav::check(avfilter_graph_config(graph, nullptr));
        width = w;
        height = h;
    }

    void openEncoder() {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
        if (!codec) throw libav::Error(AVERROR_ENCODER_NOT_FOUND);
        encoder.reset(avcodec_alloc_context3(codec));
        if (!encoder) throw libav::Error(AVERROR(ENOMEM));
        encoder->width = width;
        encoder->height = height;
        encoder->pix_fmt = AV_PIX_FMT_PAL8;
        encoder->time_base = gifTimeBase;
        libav::check(avcodec_open2(encoder.get(), codec, nullptr));
        stream = avformat_new_stream(output, nullptr);
        if (!stream) throw libav::Error(AVERROR(ENOMEM));
        libav::check(avcodec_parameters_from_context(stream->codecpar, encoder.get()));
        stream->time_base = gifTimeBase;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "loop", "0", 0); // repeat for ever
        const int header = avformat_write_header(output, &options);
        av_dict_free(&options);
        libav::check(header);
    }

    void encode(const AVFrame* frame) {
        libav::check(avcodec_send_frame(encoder.get(), frame));
        auto packet = libav::makePacket();
        while (true) {
            const int got = avcodec_receive_packet(encoder.get(), packet.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
            libav::check(got);
            av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
            packet->duration = av_rescale_q(1, frameTime, stream->time_base);
            packet->stream_index = stream->index;
            libav::check(av_interleaved_write_frame(output, packet.get()));
        }
    }

    void write() {
        libav::check(av_buffersrc_add_frame(source, nullptr));
        openEncoder();
        auto frame = libav::makeFrame();
        while (true) {
            const int got = av_buffersink_get_frame(sink, frame.get());
            if (got == AVERROR_EOF) break;
            libav::check(got);
            frame->pts = av_rescale_q(frame->pts, av_buffersink_get_time_base(sink), encoder->time_base);
            frame->pict_type = AV_PICTURE_TYPE_NONE;
            encode(frame.get());
            av_frame_unref(frame.get());
        }
        encode(nullptr);
        libav::check(av_write_trailer(output));
        libav::check(avio_closep(&output->pb));
    }
};

GifWriter::GifWriter(const std::filesystem::path& file) : parts_(std::make_unique<Parts>()) {
    if (avformat_alloc_output_context2(&parts_->output, nullptr, "gif", file.c_str()) < 0 ||
        avio_open(&parts_->output->pb, file.c_str(), AVIO_FLAG_WRITE) < 0)
        throw ActionError("Couldn't create the GIF");
}

GifWriter::~GifWriter() = default;

void GifWriter::add(const VideoImage& image) {
    try {
        if (!parts_->graph) parts_->makeGraph(image.width, image.height);
        if (image.width != parts_->width || image.height != parts_->height) return;
        auto frame = libav::makeFrame();
        frame->width = image.width;
        frame->height = image.height;
        frame->format = AV_PIX_FMT_RGB24;
        libav::check(av_frame_get_buffer(frame.get(), 0));
        for (int y = 0; y < image.height; ++y)
            std::memcpy(frame->data[0] + ptrdiff_t(y) * frame->linesize[0],
                        image.rgb.data() + size_t(y) * image.width * 3, size_t(image.width) * 3);
        frame->pts = parts_->frames;
        libav::check(av_buffersrc_add_frame(parts_->source, frame.get()));
        ++parts_->frames;
    } catch (const libav::Error&) {
        throw ActionError(cannotSave);
    }
}

void GifWriter::finish() {
    if (parts_->frames == 0) throw ActionError(cannotSave);
    try {
        parts_->write();
    } catch (const libav::Error&) {
        throw ActionError(cannotSave);
    }
}
