#pragma once
#include "ui/View.h"

#include <QString>
#include <string>

// The dashed targets that invite a file drop. They only show whether a drag is over them: the panel
// and the shell receive the drop and decide which target is active.

// The single target: small beside the music panel on the home page ("Drop a file here"), big on the
// drop page while the file shelf is off ("Drop to convert").
qui::View DropHint(bool active, bool big);

// One of the two targets of the drop page while the file shelf is on.
qui::View DropZone(const QString& title, const QString& subtitle, const std::string& symbol, bool active);
