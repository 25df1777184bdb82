#pragma once
#include <string>
#include <vector>

// The picked colours the snapshot mode shows on the colour page: seven swatches, one row.
inline std::vector<std::string> demonstrationColors() {
    return {"#17C3A2", "#0B1020", "#FF5A5F", "#FFC857", "#3A86FF", "#8338EC", "#F4F4F5"};
}
