#pragma once
#include <stdexcept>
#include <string>

// A document our readers cannot make sense of. `what()` finishes the sentence
// "The file “name” couldn’t be opened because …", so the reader that knows the file can name it.
class FormatError : public std::runtime_error {
public:
    FormatError() : std::runtime_error("it isn’t in the correct format") {}
    explicit FormatError(const std::string& reason) : std::runtime_error(reason) {}
};
