#pragma once

#include <QPointF>
#include <QString>

// Where an option of the settings page sits within the page area (508 × 190), from the page's own
// layout: the rows above the screen shape are the same in every state.
QPointF settingsOption(const QString& row, const QString& option);
