// A drop is answered from what the main thread already knows: whether AVIF can be written is asked
// at start on a thread of its own, since asking loads libheif.
#include "ModelFixture.h"
#include "actions/AvifEncoder.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace {
std::mutex loadsMutex;
std::vector<std::thread::id> heifLoaders;

std::vector<std::thread::id> threadsThatLoadedLibheif() {
    std::lock_guard lock(loadsMutex);
    return heifLoaders;
}

bool offersAvif(const NotchModel& model) {
    const auto& rows = model.available();
    return std::any_of(rows.begin(), rows.end(), [](const FileAction& a) { return a.id == "avif"; });
}
} // namespace

// Every library this program opens by name passes through here, which notes the threads that
// open libheif.
extern "C" void* dlopen(const char* file, int mode) noexcept {
    using Open = void* (*)(const char*, int);
    static const auto real = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "dlopen"));
    if (file && std::strstr(file, "libheif")) {
        std::lock_guard lock(loadsMutex);
        heifLoaders.push_back(std::this_thread::get_id());
    }
    return real(file, mode);
}

TEST_F(ModelTest, AnImageDropLoadsNoLibraryOnTheMainThread) {
    auto model = makeModel();
    askAvifEncoderAhead(queue->poster(), [model] { model->offerAgain(); });
    model->dropped({"/x/a.png"});
    EXPECT_FALSE(offersAvif(*model)) << "before the answer has come, AVIF is not offered";
    EXPECT_EQ(model->available().front().id, "jpg") << "the other rows are offered at once";

    ASSERT_TRUE(queue->waitUntil([] { return !threadsThatLoadedLibheif().empty(); }));
    // The worker is inside the one-time question now; this waits for its answer and loads nothing.
    const bool canWrite = avifEncoderPresent();
    EXPECT_TRUE(queue->waitUntil([&] { return offersAvif(*model) == canWrite; }))
        << "once the answer has come, the rows on show offer AVIF exactly where it can be written";
    model->dropped({"/x/b.png"});
    EXPECT_EQ(offersAvif(*model), canWrite) << "and so does the next drop";

    for (const auto& loader : threadsThatLoadedLibheif())
        EXPECT_NE(loader, std::this_thread::get_id()) << "libheif was loaded on the main thread";
}
