#pragma once
#include <filesystem>
#include <string>

namespace testing_support {
// A file of tests/fixtures (the README there says where each comes from).
std::filesystem::path fixture(const std::string& name);
} // namespace testing_support
