// One sampling pass of the system gauges: the store reading battery, processor, memory and disk and
// publishing the figures. "this machine" reads the real /proc, /sys and home folder; "laptop" reads
// a fixture tree with a battery and a mains supply beside a copy of this machine's /proc files.
#include "core/ManualQueue.h"
#include "miniapps/system/SystemStore.h"
#include "platform/LinuxSystemReadings.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// A laptop's supplies beside this machine's /proc files, removed when the program ends.
struct LaptopTree {
    fs::path root = fs::temp_directory_path() / ("quillaby-bench-system-" + std::to_string(::getpid()));
    LaptopTree() {
        const fs::path supplies = root / "sys/class/power_supply";
        write(supplies / "AC/type", "Mains\n");
        write(supplies / "AC/online", "1\n");
        write(supplies / "BAT0/type", "Battery\n");
        write(supplies / "BAT0/energy_now", "41000000\n");
        write(supplies / "BAT0/energy_full", "50000000\n");
        write(supplies / "ucsi-source-psy-USBC000:001/type", "USB\n");
        for (const char* f : {"proc/stat", "proc/meminfo"}) {
            std::ifstream in(fs::path("/") / f);
            fs::create_directories((root / f).parent_path());
            std::ofstream(root / f) << in.rdbuf();
        }
    }
    ~LaptopTree() { fs::remove_all(root); }
};

void samplingPass(benchmark::State& state, const fs::path& root) {
    auto queue = std::make_shared<ManualQueue>();
    MainQueue::install(queue);
    {
        auto store =
            SystemStore::create(std::make_unique<LinuxSystemReadings>(root, fs::temp_directory_path()));
        int n = 0;
        for (auto _ : state) {
            // Showing the page samples at once; hiding it drops the timer again.
            store->setActive(true);
            store->setActive(false);
            if (++n % 4096 == 0) {
                state.PauseTiming();
                queue->advance(SystemStore::interval); // lets the dropped timers go
                state.ResumeTiming();
            }
        }
        benchmark::DoNotOptimize(store->memory());
    }
    MainQueue::install(nullptr);
}
} // namespace

static void BM_SamplingPass_ThisMachine(benchmark::State& state) {
    samplingPass(state, "/");
}
BENCHMARK(BM_SamplingPass_ThisMachine)->Unit(benchmark::kMicrosecond);

static void BM_SamplingPass_Laptop(benchmark::State& state) {
    static const LaptopTree tree;
    samplingPass(state, tree.root);
}
BENCHMARK(BM_SamplingPass_Laptop)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
