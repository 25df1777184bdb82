// Pages with heavy content, as the main thread builds them: the clipboard page over 30 screenshots of
// a 4K screen (the first showing with no thumbnail decoded yet, and a rebuild once they are all
// in), and long texts in one-line rows: a 50,000-character title without spaces, to-dos of 1 MB and
// 5 MB, and a clip of 50,000 decomposed "é".
//
// "Cold" means content the page has never shown (a new history, a text laid out for the first
// time); "warm" is a rebuild of what it shows already, as every published change anywhere causes
// (the countdown's every second). The clipboard benchmarks also report how much the process grew
// (resident memory) while the page was made, and its peak.
#include "core/Defaults.h"
#include "core/ManualQueue.h"
#include "interface/apps/clipboard/ClipThumbnails.h"
#include "interface/apps/clipboard/ClipboardPanel.h"
#include "interface/apps/todo/TodoPanel.h"
#include "miniapps/NotchFolder.h"
#include "miniapps/clipboard/ClipboardStore.h"
#include "miniapps/todo/TodoStore.h"
#include "ui/Qui.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

using namespace qui;
namespace fs = std::filesystem;

namespace {

class EmptyPasteboard : public Pasteboard {
public:
    long changeCount() override { return 0; }
    std::set<std::string> types() override { return {}; }
    std::vector<std::string> filePaths() override { return {}; }
    std::optional<std::string> string() override { return std::nullopt; }
    std::optional<PasteboardPicture> picture() override { return std::nullopt; }
    void clearContents() override {}
    void writeString(const std::string&) override {}
    void writePicture(const std::string&) override {}
    void writeFiles(const std::vector<std::string>&) override {}
};

class NoFront : public FrontApplication {
public:
    std::optional<RunningApplication> front() override { return std::nullopt; }
};

// Resident and peak resident memory of this process, in bytes.
struct Memory {
    double resident = 0, peak = 0;
};
Memory memory() {
    std::ifstream status("/proc/self/status");
    Memory m;
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) m.resident = std::atof(line.c_str() + 6) * 1024;
        if (line.starts_with("VmHWM:")) m.peak = std::atof(line.c_str() + 6) * 1024;
    }
    return m;
}
// The calling thread's processor time.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
// Starts the peak over from what is resident now.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A screenshot-like picture of a 4K screen: flat panels, bars of text-like strokes and a noisy
// photo in a window, which PNG compresses about as well as real screenshots.
std::string screenshotPng() {
    QImage image(3840, 2160, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 240));
    QPainter p(&image);
    std::mt19937 random(7);
    for (int y = 80; y < 2100; y += 36)
        for (int x = 60; x < 1800; x += int(random() % 90) + 30)
            p.fillRect(x, y, int(random() % 70) + 10, 14, QColor(40, 40, 60));
    p.end();
    for (int y = 300; y < 1900; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 2000; x < 3700; ++x)
            row[x] = qRgb(int(x / 8 + random() % 40) % 256, int(y / 8 + random() % 40) % 256, 160);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toStdString();
}

// 30 picture entries whose files are in the clips folder.
std::vector<Clip> screenshots() {
    static std::vector<Clip> clips = [] {
        const std::string png = screenshotPng();
        const fs::path folder = notchFolder() / "clips";
        fs::create_directories(folder);
        std::vector<Clip> list;
        for (int i = 0; i < 30; ++i) {
            Clip c;
            c.kind = Clip::Kind::image;
            c.imageFile = Clip::imageFileName(c.id);
            c.app = "Screenshot";
            std::ofstream(folder / c.imageFile, std::ios::binary) << png;
            list.push_back(c);
        }
        return list;
    }();
    return clips;
}

std::shared_ptr<ClipboardStore> historyOf(std::vector<Clip> clips) {
    auto store =
        ClipboardStore::create(false, std::make_shared<EmptyPasteboard>(), std::make_shared<NoFront>());
    store->items.set(std::move(clips));
    return store;
}

// A host the size of the open notch's page area, drawing at twice the point size.
std::shared_ptr<Host> pageHost(ManualQueue& queue) {
    auto host = Host::create({.observeChanges = false, .queue = &queue});
    host->setSize({560, 200});
    host->setScale(2);
    return host;
}

void paint(Host& host) {
    QImage target(1120, 400, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2);
    target.fill(Qt::transparent);
    QPainter p(&target);
    host.paint(p);
}

// The page over a history it has never shown: built, laid out and drawn once.
void ClipboardPicturesCold(benchmark::State& state) {
    const auto clips = screenshots();
    ManualQueue queue;
    Memory before, after;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = historyOf(clips);
        auto host = pageHost(queue);
        before = memory();
        resetPeak();
        state.ResumeTiming();
        host->setRoot([store] { return ClipboardPanel(store, false, [](const Clip&) {}); });
        host->rebuild();
        paint(*host);
        state.PauseTiming();
        after = memory();
        peak = std::max(peak, after.peak - before.resident);
        state.ResumeTiming();
    }
    state.counters["grown_MB"] = (after.resident - before.resident) / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
}
BENCHMARK(ClipboardPicturesCold)->Unit(benchmark::kMillisecond)->Iterations(3);

// The page over a history it has never shown, until every row shows its picture: the page is up at
// once and the pictures are decoded meanwhile off the main thread, each arrival building the page
// again. The real time is how long the pictures take to come; main_cpu_ms is the main thread's share.
void ClipboardPicturesAllIn(benchmark::State& state) {
    const auto clips = screenshots();
    auto& queue = static_cast<ManualQueue&>(MainQueue::shared());
    Memory before, after;
    double peak = 0, mainSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = historyOf(clips);
        auto host = Host::create({.queue = &queue});
        host->setSize({560, 200});
        host->setScale(2);
        before = memory();
        resetPeak();
        const double started = threadSeconds();
        state.ResumeTiming();
        host->setRoot([store] { return ClipboardPanel(store, false, [](const Clip&) {}); });
        host->rebuild();
        paint(*host);
        auto thumbnails = ClipThumbnails::of(store);
        queue.waitUntil([&] {
            return std::all_of(clips.begin(), clips.end(),
                               [&](const Clip& c) { return thumbnails->thumbnail(c).has_value(); }) &&
                   !host->isDirty();
        });
        paint(*host);
        state.PauseTiming();
        mainSeconds += threadSeconds() - started;
        after = memory();
        peak = std::max(peak, after.peak - before.resident);
        state.ResumeTiming();
    }
    state.counters["grown_MB"] = (after.resident - before.resident) / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["main_cpu_ms"] = mainSeconds * 1e3 / double(state.iterations());
}
BENCHMARK(ClipboardPicturesAllIn)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same page built again (the countdown rebuilds every page each second).
void ClipboardPicturesWarm(benchmark::State& state) {
    ManualQueue queue;
    auto store = historyOf(screenshots());
    auto host = pageHost(queue);
    const Memory before = memory();
    host->setRoot([store] { return ClipboardPanel(store, false, [](const Clip&) {}); });
    host->rebuild();
    paint(*host);
    for (auto _ : state) {
        host->invalidate();
        host->rebuild();
        paint(*host);
    }
    state.counters["grown_MB"] = (memory().resident - before.resident) / 1e6;
}
BENCHMARK(ClipboardPicturesWarm)->Unit(benchmark::kMillisecond)->MinTime(2);

// A one-line row of `text` as the pages draw titles and to-dos: the full text, then the row.
View row(const QString& text) {
    return HStack(VAlign::center, 9,
                  {
                      Symbol("circle").font(16),
                      Text(text).font(15, Weight::semibold).lineLimit(1).truncation(Truncation::tail),
                      Spacer(6),
                  })
        .padding(Edges::horizontal, 9)
        .frame(std::nullopt, 28);
}

QString longText(int which) {
    switch (which) {
    case 0: // a title of 50,000 characters without spaces
        return QString(50'000, QLatin1Char('x'));
    case 1: // a to-do of 1 MB
        return QString(1'000'000, QLatin1Char('w'));
    case 2: // a to-do of 5 MB
        return QString(5'000'000, QLatin1Char('w'));
    default: // a clip of 50,000 "é", each a letter and a combining accent
        return QString::fromUtf8("e\u0301").repeated(50'000);
    }
}
const char* const longTextNames[] = {"title 50,000", "to-do 1 MB", "to-do 5 MB", "50,000 e+accent"};

// A long text the layout has never seen (it changes at the front on every run).
void LongTextCold(benchmark::State& state) {
    ManualQueue queue;
    auto host = pageHost(queue);
    QString text = longText(int(state.range(0)));
    int round = 0;
    host->setRoot([&] { return row(text); });
    for (auto _ : state) {
        text[0] = QChar(u'A' + round++ % 26);
        text[1] = QChar(u'A' + round / 26 % 26);
        host->invalidate();
        host->rebuild();
        paint(*host);
    }
    state.SetLabel(longTextNames[state.range(0)]);
}
BENCHMARK(LongTextCold)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same long text in a rebuild.
void LongTextWarm(benchmark::State& state) {
    ManualQueue queue;
    auto host = pageHost(queue);
    const QString text = longText(int(state.range(0)));
    host->setRoot([&] { return row(text); });
    host->rebuild();
    for (auto _ : state) {
        host->invalidate();
        host->rebuild();
        paint(*host);
    }
    state.SetLabel(longTextNames[state.range(0)]);
}
BENCHMARK(LongTextWarm)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->MinTime(1);

// The to-do page with a 1 MB task among ordinary ones, built for the first time.
void TodoPageWithLongTask(benchmark::State& state) {
    ManualQueue queue;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto todos = std::make_shared<TodoStore>(false);
        std::vector<Todo> items(5);
        for (std::size_t i = 0; i < items.size(); ++i)
            items[i].text = "Task " + std::to_string(i);
        // Another text each run, so that no layout is reused.
        items[2].text = std::to_string(round++) + std::string(std::size_t(state.range(0)), 'w');
        todos->items.set(items);
        auto host = pageHost(queue);
        state.ResumeTiming();
        host->setRoot([todos] { return TodoPanel(todos); });
        host->rebuild();
        paint(*host);
    }
}
BENCHMARK(TodoPageWithLongTask)->Arg(1'000'000)->Arg(5'000'000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    char folder[] = "/tmp/quillaby-pagebench.XXXXXX";
    if (!mkdtemp(folder)) return 1;
    ::setenv("XDG_DATA_HOME", folder, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    MainQueue::install(std::make_shared<ManualQueue>());
    Defaults::install(std::make_shared<MemoryDefaults>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(folder);
    return 0;
}
