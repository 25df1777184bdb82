#include "RunTool.h"

#include "ToolFailure.h"
#include "actions/ActionError.h"
#include "core/ChildProcess.h"
#include "core/WorkReport.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {
// The processor time the tool has used so far, in clock ticks; 0 when it cannot be read.
unsigned long long cpuTicks(pid_t tool) {
    std::ifstream stat("/proc/" + std::to_string(tool) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name, which may hold spaces, start past its closing bracket.
    std::istringstream fields(line.substr(std::min(line.size(), line.rfind(')') + 1)));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) system = std::strtoull(field.c_str(), nullptr, 10);
    }
    return user + system;
}
} // namespace

void runTool(const std::string& path, const std::vector<std::string>& arguments) {
    unsigned long long used = 0;
    // A quiet tool that keeps computing counts as a conversion that is still alive.
    const ChildOutput output =
        runChild({.program = path, .arguments = arguments}, {.keepOutput = false,
                                                             .wrote = [] { work_report::alive(); },
                                                             .quiet =
                                                                 [&](pid_t tool) {
                                                                     const auto now = cpuTicks(tool);
                                                                     if (now > used) work_report::alive();
                                                                     used = now;
                                                                 }});
    if (output.status == 0) return;
    throw ActionError(toolFailureMessage(output.err));
}
