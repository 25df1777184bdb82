// The clipboard history's cost on the main thread: the tick's idle poll against the real X11
// clipboard (no new copy: one read of a counter, no request to the X server or another program), and
// recording one copy into a full history, which rewrites clipboard.json.
//
// The idle poll needs an X display ($DISPLAY); bench/clipboard_bench.sh runs this under a private Xvfb.
#include "core/Defaults.h"
#include "core/ManualQueue.h"
#include "miniapps/clipboard/ClipboardStore.h"
#include "platform/X11Clipboard.h"
#include "platform/X11FrontApplication.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {
// A pasteboard whose every poll brings a new text, for the cost of recording alone.
class EverNewText : public Pasteboard {
public:
    explicit EverNewText(std::size_t length) : text_(length, 'x') {}
    long changeCount() override { return ++count_; }
    std::set<std::string> types() override { return {"text/plain"}; }
    std::vector<std::string> filePaths() override { return {}; }
    std::optional<std::string> string() override {
        text_[count_ % text_.size()] = char('a' + count_ % 26);
        return text_;
    }
    std::optional<PasteboardPicture> picture() override { return std::nullopt; }
    void clearContents() override {}
    void writeString(const std::string&) override {}
    void writePicture(const std::string&) override {}
    void writeFiles(const std::vector<std::string>&) override {}

private:
    std::string text_;
    long count_ = 0;
};

class NoFront : public FrontApplication {
public:
    std::optional<RunningApplication> front() override { return std::nullopt; }
};

void IdlePoll(benchmark::State& state) {
    auto pasteboard = std::make_shared<X11Clipboard>(ClipboardStore::secretTypes);
    auto store = ClipboardStore::create(true, pasteboard, std::make_shared<X11FrontApplication>());
    for (auto _ : state)
        store->poll();
    if (store->items().size()) state.SkipWithError("something was copied during the run");
}
BENCHMARK(IdlePoll);

void RecordText(benchmark::State& state) {
    auto store = ClipboardStore::create(true, std::make_shared<EverNewText>(std::size_t(state.range(0))),
                                        std::make_shared<NoFront>());
    for (int i = 0; i < 30; ++i)
        store->poll(); // a full history
    for (auto _ : state)
        store->poll();
}
BENCHMARK(RecordText)->Arg(100)->Arg(50'000)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv) {
    // The history is kept in a folder of the run's own.
    char folder[] = "/tmp/quillaby-clipbench.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    ::setenv("XDG_DATA_HOME", folder, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    MainQueue::install(std::make_shared<ManualQueue>());
    Defaults::install(std::make_shared<MemoryDefaults>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
