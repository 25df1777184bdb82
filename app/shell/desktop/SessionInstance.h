#pragma once
#include <functional>
#include <string>
#include <vector>

// One application per session. The first start owns a name on the session bus for as long as it
// runs; a later start (an autostart entry and a manual start, a second click on the launcher) hands
// its command line to that one and ends, so two notches never stack up and two sets of stores never
// rewrite the same files. `--run` and `--snapshot` are not the application and never ask.
//
// The name is one per X display: the notch belongs to a screen, and one user bus may serve several
// displays of the same user (a second seat, a nested or virtual server), each with its own notch.
namespace session_instance {

// "local.quillaby." and the X display as a name element: ":0" and ":0.1" give "x_0", "host:10.0"
// gives "xhost_10"; `display` null or empty gives "x".
std::string busName(const char* display);
inline constexpr const char* objectPath = "/local/quillaby";
inline constexpr const char* interfaceName = "local.quillaby";
// The one method: `show(as commandLine)`, the whole command line of the later start, with the
// files after `--show` made absolute where that start ran.
inline constexpr const char* showMethod = "show";

// Claims the name of $DISPLAY for this process. True when it is ours now, and also when no session bus
// answers (nothing can tell two starts apart then); false when another process holds it.
bool claim();

// Hands `args` (the whole command line, index 0 the program) to the process that holds the name,
// the `--show` files made absolute against the current folder first. True when it took them.
bool handOver(const std::vector<std::string>& args);

// Serves the hand-overs of later starts for the rest of the process: each command line reaches
// `shown` on the main thread.
void serve(std::function<void(std::vector<std::string> args)> shown);

} // namespace session_instance
