#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The element that has the keyboard inside an application, read from the accessibility bus (AT-SPI2)
// by walking the application's accessible tree for the focused state. Toolkits answer such questions
// slowly and a hung application never answers, so the walk is bounded in time and in elements.
class AccessibleFocus {
public:
    static constexpr std::chrono::milliseconds budget{800};
    static constexpr int elementLimit = 4000;

    // Reads the role of the focused element of the process `pid` on a thread of its own. `done` runs
    // once on the main thread: with the role in the vocabulary of `typingRole`, or with the AT-SPI
    // role name for other elements, or with none when it cannot be read within the budget.
    static void roleFor(int pid, std::function<void(std::optional<std::string> role)> done);
    // The same read on the calling thread.
    static std::optional<std::string> read(int pid, std::chrono::milliseconds within = budget);
    // The name that the typing test knows for an AT-SPI role that means the user is typing ("entry",
    // "password text", "text", "combo box"); the role name itself for every other role.
    static std::string typingRole(std::string_view atspiRole);
};
