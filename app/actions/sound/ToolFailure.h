#pragma once
#include <string>
#include <string_view>

// The message of a tool that failed: the last non-empty line of its standard error as it stands,
// or "The conversion failed" when there is none or the text is not valid UTF-8.
std::string toolFailureMessage(std::string_view standardError);
