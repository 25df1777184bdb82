#include "shell/desktop/SessionInstance.h"

#include <gtest/gtest.h>

// One name per X server: the screens of one server share it, other servers (another number,
// another host) have their own, and whatever $DISPLAY holds makes a valid bus name element.
TEST(SessionInstance, TheBusNameIsOnePerXServer) {
    const std::pair<const char*, const char*> cases[] = {
        {":0", "local.quillaby.x_0"},
        {":0.1", "local.quillaby.x_0"},
        {":12", "local.quillaby.x_12"},
        {"localhost:10.0", "local.quillaby.xlocalhost_10"},
        {"my-host.example:1", "local.quillaby.xmy_host_example_1"},
        {"unix:3", "local.quillaby.xunix_3"},
        {"", "local.quillaby.x"},
        {nullptr, "local.quillaby.x"},
    };
    for (const auto& [display, name] : cases)
        EXPECT_EQ(session_instance::busName(display), name) << (display ? display : "(none)");
}
