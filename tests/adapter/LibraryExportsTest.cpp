#include "Harness.h"

#include <gtest/gtest.h>
#include <sstream>

// The launcher finds the adapter by one name; nothing else of the library may leak into the
// process it is loaded into.
TEST(LibraryExports, AdapterRunIsTheOnlyExport) {
    auto lib = testing_support::stage() / "lib/quillaby/Helpers/libtunebridge.so";
    auto result = testing_support::runProcess({"nm", "-D", "--defined-only", lib.string()});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> names;
    std::istringstream lines(result.out);
    std::string address, type, name;
    while (lines >> address >> type >> name)
        names.push_back(type + " " + name);
    EXPECT_EQ(names, std::vector<std::string>{"T adapter_run"});
}
