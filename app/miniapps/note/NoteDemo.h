#pragma once
#include <string>

// The snapshot mode's quick note: a heading and three list lines.
std::string demonstrationNote();
