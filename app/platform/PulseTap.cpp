#include "PulseTap.h"

#include <pulse/pulseaudio.h>

namespace {
// Two analysis blocks per delivery (about 23 a second at 48 kHz): the bars are drawn 24 times a
// second, so more deliveries would only wake this thread for values nobody sees.
constexpr uint32_t fragmentFrames = 2048;
} // namespace

// One connection and stream with the thread that drives them. Everything but construction and
// destruction runs on that thread; the destructor stops the thread first.
struct PulseTap::Session {
    explicit Session(Handlers h) : handlers(std::move(h)) { pa_channel_map_init_stereo(&map); }
    ~Session();

    // Runs once on the loop thread: connects without ever starting a server.
    static void begin(pa_mainloop_api*, void* self);
    static void contextChanged(pa_context* context, void* self);
    static void sinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self);
    static void streamChanged(pa_stream* stream, void* self);
    static void readable(pa_stream* stream, size_t, void* self);
    void openStream();
    void end();

    Handlers handlers;
    AudioTap::Feed feed;
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    pa_operation* lookup = nullptr;
    pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, uint32_t(fallbackSampleRate), 2};
    pa_channel_map map{};
    unsigned channels = 2;
    bool ended = false;
};

PulseTap::Session::~Session() {
    // After this no callback of ours runs, so the objects below can go without the lock.
    if (loop) pa_threaded_mainloop_stop(loop);
    if (lookup) {
        pa_operation_cancel(lookup);
        pa_operation_unref(lookup);
    }
    if (stream) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
    if (context) {
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    if (loop) pa_threaded_mainloop_free(loop);
}

void PulseTap::Session::end() {
    if (ended) return;
    ended = true;
    feed = nullptr;
    if (handlers.lost) handlers.lost();
}

void PulseTap::Session::begin(pa_mainloop_api* api, void* self) {
    auto* s = static_cast<Session*>(self);
    s->context = pa_context_new(api, "Quillaby");
    if (!s->context) return s->end();
    pa_context_set_state_callback(s->context, &Session::contextChanged, s);
    if (pa_context_connect(s->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) s->end();
}

void PulseTap::Session::contextChanged(pa_context* context, void* self) {
    auto* s = static_cast<Session*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        // The monitor runs at its sink's rate; asking for that rate spares the server a resampler.
        s->lookup = pa_context_get_sink_info_by_name(context, "@DEFAULT_SINK@", &Session::sinkInfo, s);
        if (!s->lookup) s->openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        s->end();
        break;
    default:
        break;
    }
}

void PulseTap::Session::sinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) {
    auto* s = static_cast<Session*>(self);
    if (!eol) {
        if (info && info->sample_spec.rate > 0) s->spec.rate = info->sample_spec.rate;
        if (info && pa_channel_map_valid(&info->channel_map) &&
            info->channel_map.channels == info->sample_spec.channels) {
            s->map = info->channel_map;
            s->spec.channels = info->channel_map.channels;
        }
        return;
    }
    // End of the list, or no default sink: go on with what was learnt (or the fallback).
    if (s->lookup) {
        pa_operation_unref(s->lookup);
        s->lookup = nullptr;
    }
    s->openStream();
}

void PulseTap::Session::openStream() {
    if (ended || stream) return;
    if (!pa_sample_spec_valid(&spec)) {
        spec = {PA_SAMPLE_FLOAT32NE, uint32_t(fallbackSampleRate), 2};
        pa_channel_map_init_stereo(&map);
    }
    stream = pa_stream_new(context, "levels", &spec, &map);
    if (!stream) return end();
    pa_stream_set_state_callback(stream, &Session::streamChanged, this);
    pa_stream_set_read_callback(stream, &Session::readable, this);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(pa_frame_size(&spec) * fragmentFrames);
    if (pa_stream_connect_record(stream, "@DEFAULT_MONITOR@", &attr, PA_STREAM_ADJUST_LATENCY) < 0) end();
}

void PulseTap::Session::streamChanged(pa_stream* stream, void* self) {
    auto* s = static_cast<Session*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY: {
        const pa_sample_spec* actual = pa_stream_get_sample_spec(stream);
        s->channels = actual->channels;
        if (s->handlers.open && !s->ended) s->feed = s->handlers.open(double(actual->rate));
        break;
    }
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        s->end();
        break;
    default:
        break;
    }
}

void PulseTap::Session::readable(pa_stream* stream, size_t, void* self) {
    auto* s = static_cast<Session*>(self);
    // Peeking answers nothing once the buffer is empty, so no size is asked for first: each library
    // call costs a system call of its own here.
    for (;;) {
        const void* data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(stream, &data, &bytes) < 0) return s->end();
        if (bytes == 0) return; // nothing (more) buffered
        // A hole (no data) is dropped like data; there is nothing in it to analyse.
        if (data && s->feed) s->feed(data, bytes, s->channels);
        pa_stream_drop(stream);
    }
}

PulseTap::PulseTap() = default;

PulseTap::~PulseTap() {
    stop();
}

void PulseTap::start(Handlers handlers) {
    stop();
    auto session = std::make_unique<Session>(std::move(handlers));
    Session* s = session.get();
    session_ = std::move(session);
    s->loop = pa_threaded_mainloop_new();
    if (!s->loop) return s->end();
    pa_threaded_mainloop_set_name(s->loop, "sound.levels");
    if (pa_threaded_mainloop_start(s->loop) < 0) return s->end();
    // Connecting reads configuration and may touch the network: leave it to the loop thread.
    pa_threaded_mainloop_lock(s->loop);
    pa_mainloop_api_once(pa_threaded_mainloop_get_api(s->loop), &Session::begin, s);
    pa_threaded_mainloop_unlock(s->loop);
}

void PulseTap::stop() {
    session_.reset();
}
