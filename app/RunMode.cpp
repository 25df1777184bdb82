#include "RunMode.h"

#include "CommandLine.h"
#include "RunProgress.h"
#include "actions/Catalogue.h"
#include "core/Defaults.h"
#include "core/WorkReport.h"
#include "platform/JsonFileDefaults.h"

#include <cstdlib>
#include <iostream>

namespace fs = std::filesystem;

namespace {
RunOutcome runChosen(const FileAction& action, const Urls& files, const Progress& progress) {
    RunOutcome outcome;
    try {
        const Urls results = action.run(files, progress);
        for (auto& url : results)
            outcome.lines += url.string() + "\n";
        work_report::results(results);
    } catch (const std::exception& e) {
        outcome = {std::string("FAILED: ") + e.what() + "\n", 1};
        work_report::failed(e.what());
    } catch (...) {
        outcome = {"FAILED: The conversion failed\n", 1};
        work_report::failed("The conversion failed");
    }
    return outcome;
}

} // namespace

void finishRun(const RunOutcome& outcome) {
    std::cout << outcome.lines << std::flush;
    std::_Exit(outcome.status);
}

void runMode(int argc, char** argv, KindActions kindActions, RunHost host) {
    const std::vector<std::string> args(argv, argv + argc);
    Defaults::install(std::make_shared<JsonFileDefaults>(JsonFileDefaults::defaultFile()));

    Urls urls;
    for (size_t i = 3; i < args.size(); ++i)
        urls.push_back(fs::absolute(fs::path(args[i])));
    Offer offer = filesOfFirstKind(urls);
    kindActions(offer.files, offer.actions);
    const std::string& id = args[2];
    const FileAction* chosen = nullptr;
    std::vector<std::string> offered;
    for (auto& a : offer.actions) {
        offered.push_back(a.id);
        if (a.id == id && !chosen) chosen = &a;
    }
    if (!chosen) finishRun({noActionLine(id, offered) + "\n", 2});

    const Progress progress = progressLines();
    const auto conversion = [chosen, &offer, &progress] { return runChosen(*chosen, offer.files, progress); };
    if (host) host(argc, argv, conversion);
    finishRun(conversion());
}
