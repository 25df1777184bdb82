#include "SoundWriter.h"

#include "Failure.h"
#include "SampleRate.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {
// The encoder's sample format for a depth: 16-bit integers, or 32-bit integers carrying 24 bits
// (how FFmpeg's 24-bit PCM and FLAC encoders take them), or the encoder's own for AAC.
AVSampleFormat sampleFormat(const AVCodec* codec, int bits) {
    if (bits == 0 || !codec->sample_fmts)
        return codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_NONE;
    const AVSampleFormat wanted = bits <= 16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_S32;
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == wanted) return wanted;
    return codec->sample_fmts[0];
}

// The layout to encode: the source's own when the encoder takes it, else one the encoder takes
// with the same number of channels (a relabelling, not a remix); false when there is none.
bool chooseLayout(const AVCodec* codec, const AVChannelLayout& source, AVChannelLayout& chosen) {
    AVChannelLayout wanted{};
    if (source.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&wanted, source.nb_channels);
    else
        av_channel_layout_copy(&wanted, &source);
    bool found = !codec->ch_layouts;
    if (codec->ch_layouts) {
        const AVChannelLayout* sameCount = nullptr;
        for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l) {
            if (av_channel_layout_compare(l, &wanted) == 0) {
                found = true;
                break;
            }
            if (!sameCount && l->nb_channels == wanted.nb_channels) sameCount = l;
        }
        if (!found && sameCount) {
            av_channel_layout_uninit(&wanted);
            av_channel_layout_copy(&wanted, sameCount);
            found = true;
        }
    }
    if (found) av_channel_layout_copy(&chosen, &wanted);
    av_channel_layout_uninit(&wanted);
    return found;
}
} // namespace

SoundWriter::SoundWriter(const Target& target, std::int64_t bitRate, int mostChannels,
                         const std::filesystem::path& file, const AVFrame* first, int sourceBits)
    : title_(target.codec == AV_CODEC_ID_AAC ? "AAC" : std::string(target.fileFormat)) {
    const AVCodec* codec = avcodec_find_encoder(target.codec);
    if (!codec) throw Failure("This build can't write " + title_);
    if (first->sample_rate <= 0) throw Failure("The sound has no sample rate");
    const int rate = rateToWrite(codec, first->sample_rate);

    encoder_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    if (!encoder_ || !packet_) throw std::bad_alloc();
    // More channels than asked for are mixed down, into the usual layout of that many.
    AVChannelLayout source{};
    if (mostChannels > 0 && first->ch_layout.nb_channels > mostChannels)
        av_channel_layout_default(&source, mostChannels);
    else
        av_channel_layout_copy(&source, &first->ch_layout);
    const bool chosen = chooseLayout(codec, source, encoder_->ch_layout);
    av_channel_layout_uninit(&source);
    if (!chosen)
        throw Failure(title_ + " can't hold " + std::to_string(first->ch_layout.nb_channels) + " channels");
    const int bits = target.bits ? target.bits : target.codec == AV_CODEC_ID_FLAC ? sourceBits : 0;
    encoder_->sample_fmt = sampleFormat(codec, bits);
    if (target.codec == AV_CODEC_ID_FLAC) encoder_->bits_per_raw_sample = bits;
    encoder_->sample_rate = rate;
    encoder_->time_base = {1, rate};
    if (bitRate > 0) encoder_->bit_rate = bitRate;

    if (int rc = avformat_alloc_output_context2(&format_, nullptr, target.muxer, file.c_str()); rc < 0)
        fail(rc);
    if (format_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int rc = avcodec_open2(encoder_, codec, nullptr); rc < 0) fail(rc);
    stream_ = avformat_new_stream(format_, nullptr);
    if (!stream_) throw std::bad_alloc();
    if (int rc = avcodec_parameters_from_context(stream_->codecpar, encoder_); rc < 0) fail(rc);
    stream_->time_base = encoder_->time_base;
    if (int rc = avio_open(&format_->pb, file.c_str(), AVIO_FLAG_WRITE); rc < 0) fail(rc);
    if (int rc = avformat_write_header(format_, nullptr); rc < 0) fail(rc);

    // PCM takes any number of samples at once; a few thousand keep the copies cache-sized.
    const bool anySize =
        encoder_->frame_size <= 0 || (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    queue_ = std::make_unique<SampleQueue>(encoder_->sample_fmt, encoder_->ch_layout, rate,
                                           anySize ? 4096 : encoder_->frame_size);
}

SoundWriter::~SoundWriter() {
    queue_.reset();
    if (format_ && format_->pb) avio_closep(&format_->pb);
    avformat_free_context(format_);
    avcodec_free_context(&encoder_);
    av_packet_free(&packet_);
}

void SoundWriter::fail(int code) const {
    throw Failure("Couldn't write " + title_ + ": " + avText(code));
}

void SoundWriter::encode(const AVFrame* frame) {
    if (frame) samplesEncoded_ += frame->nb_samples;
    if (int rc = avcodec_send_frame(encoder_, frame); rc < 0) fail(rc);
    for (;;) {
        int rc = avcodec_receive_packet(encoder_, packet_);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return;
        if (rc < 0) fail(rc);
        av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        rc = av_write_frame(format_, packet_);
        av_packet_unref(packet_);
        if (rc < 0) fail(rc);
    }
}

void SoundWriter::write(const AVFrame* frame) {
    queue_->push(frame);
    while (AVFrame* chunk = queue_->pop())
        encode(chunk);
}

void SoundWriter::finish() {
    queue_->finish();
    while (AVFrame* chunk = queue_->pop())
        encode(chunk);
    encode(nullptr);
    if (int rc = av_write_trailer(format_); rc < 0) fail(rc);
    if (int rc = format_->pb->error; rc < 0) fail(rc);
    if (int rc = avio_closep(&format_->pb); rc < 0) fail(rc);
}
