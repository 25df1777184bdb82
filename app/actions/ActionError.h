#pragma once
#include <stdexcept>
#include <string>

// A failure a conversion detects itself. Its message is shown word for word: a short sentence
// without a closing full stop that names a file by its last path component. Failures of platform
// operations pass on as their own exceptions (their what() is the platform's description).
class ActionError : public std::runtime_error {
public:
    explicit ActionError(const std::string& message) : std::runtime_error(message) {}
    std::string message() const { return what(); }
};
