#pragma once
#include "LibAv.h"

// One stream of an export: a decoder for the input stream, an encoder and the output stream it
// writes to. The video and sound lanes build on it.
class EncodeLane {
public:
    virtual ~EncodeLane() = default;
    EncodeLane(const EncodeLane&) = delete;
    EncodeLane& operator=(const EncodeLane&) = delete;

    int inputIndex() const { return input_->index; }
    // Decodes one packet of the input stream and encodes what it gives. A damaged packet costs
    // only its own frames.
    void decode(const AVPacket* packet);
    // Drains the decoder and the encoder at the end of the input.
    void finish();
    // Seconds of output written so far.
    double written() const { return written_; }
    // Whether any encoded packet reached the output.
    bool wroteAny() const { return packets_ > 0; }

protected:
    EncodeLane(AVFormatContext* output, AVStream* input);
    // Called for every decoded frame, in order.
    virtual void frame(AVFrame* frame) = 0;
    // Called once the decoder is drained, before the encoder is.
    virtual void flushFrames() {}
    // Makes the output stream once `encoder_` is open.
    void addOutputStream();
    // Sends one frame (or null to drain) to the encoder and writes the packets it gives.
    void encode(const AVFrame* frame);

    AVFormatContext* output_;
    AVStream* input_;
    AVStream* stream_ = nullptr;
    libav::CodecContext decoder_;
    libav::CodecContext encoder_;
    double written_ = 0;
    long packets_ = 0;

private:
    void receiveFrames();
    libav::Frame decoded_ = libav::makeFrame();
    libav::Packet packet_ = libav::makePacket();
};
