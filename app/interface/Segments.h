#pragma once
#include "ui/State.h"
#include "ui/View.h"

#include <QString>
#include <vector>

// A capsule segmented control bound to an index. Every click writes its segment's index, also when it
// is already selected (the owner's setter runs again); an index outside the options selects nothing.
qui::View Segments(const std::vector<QString>& options, qui::Binding<int> selection);
