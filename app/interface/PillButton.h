#pragma once
#include "ui/View.h"

#include <QString>
#include <functional>

// A capsule-shaped text button.
qui::View PillButton(const QString& title, std::function<void()> tap);
