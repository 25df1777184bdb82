#pragma once
#include <stdexcept>
#include <string>

// Why a conversion stopped. Its text becomes the helper's last line on standard error, which the
// application shows to the user word for word: a short sentence without a closing full stop.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& reason) : std::runtime_error(reason) {}
};

// FFmpeg's description of one of its error codes.
std::string avText(int code);
