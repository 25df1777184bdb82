#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

// Signs of life (core/WorkReport.h) while an image is written: the HEIF encoders (x265, aom) say
// nothing until a large picture is done, which on a slow or busy machine takes longer than the
// notch's watchdog waits. A sign goes out about once a second, only while this process keeps using
// processor time, and for no longer than `seconds`, so a decoder that spins for ever inside the
// writing pipeline is still ended by the watchdog. Lives for the scope of one write.
class EncodingHeartbeat {
public:
    explicit EncodingHeartbeat(double seconds);
    ~EncodingHeartbeat();
    EncodingHeartbeat(const EncodingHeartbeat&) = delete;
    EncodingHeartbeat& operator=(const EncodingHeartbeat&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::thread thread_; // last: it starts once the members it uses exist
};

// How long an image of `pixels` pixels may take to write: two minutes, and one more for every
// two million pixels (aom takes about a minute for twelve million on one busy core).
double encodingAllowance(double pixels);
