#pragma once
#include "ui/View.h"

#include <functional>
#include <string>

// A bare symbol button, (size + 10) points square, brighter while the pointer is over it.
qui::View IconButton(const std::string& symbol, double size, std::function<void()> tap);
