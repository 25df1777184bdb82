#include "Export.h"

#include "actions/ActionError.h"
#include "core/Files.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;

namespace {
// Reads the exporter's progress every 150 ms on its own thread, from construction until
// destruction; the first report comes at once, and a last one as it winds down, so the end of the
// export shows without waiting for the caller.
class ProgressPoll {
public:
    ProgressPoll(const AssetExporter& exporter, const Progress& progress)
        : thread_([this, &exporter, &progress] {
              std::unique_lock lock(mutex_);
              while (!stopped_) {
                  lock.unlock();
                  if (progress) progress(exporter.progress());
                  lock.lock();
                  wake_.wait_for(lock, std::chrono::milliseconds(150), [this] { return stopped_; });
              }
              lock.unlock();
              if (progress) progress(exporter.progress());
          }) {}

    ~ProgressPoll() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::thread thread_; // last: it starts once the members it uses exist
};
} // namespace

void exportAsset(const MediaAsset& asset, ExportPreset preset,
                 const std::optional<VideoComposition>& composition, const fs::path& to, ExportFileType type,
                 const Progress& progress) {
    auto exporter = AssetExporter::make(asset, preset);
    if (!exporter) throw ActionError("This file can't be exported");
    exporter->setShouldOptimizeForNetworkUse(true);
    if (composition) exporter->setVideoComposition(composition);
    files::writeNew(to, [&](const fs::path& temporary) {
        exporter->setOutput(temporary, type);
        {
            ProgressPoll poll(*exporter, progress);
            exporter->run();
        }
        if (exporter->status() != ExportStatus::completed) {
            const std::string reason = exporter->error();
            throw ActionError(reason.empty() ? "The export failed" : reason);
        }
    });
}
