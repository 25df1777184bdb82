#include "Fixtures.h"

namespace testing_support {
std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(QUILLABY_FIXTURES_DIR) / name;
}
} // namespace testing_support
