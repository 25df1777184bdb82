#pragma once
#include "miniapps/clipboard/ClipboardStore.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>

// The clipboard history's page: "Clipboard", a hint and "Clear" over the entries, newest first, or
// a text saying what will appear (or that recording is off). A click on a row hands its entry to
// `choose`, which pastes it when `canPaste` and otherwise only puts it back on the clipboard.
qui::View ClipboardPanel(const std::shared_ptr<ClipboardStore>& clips, bool canPaste,
                         std::function<void(const Clip&)> choose);

// One entry: its thumbnail or icon, its preview, and on the right "Copied" just after it was put
// back, the delete button while the pointer is over it, else the application and how long ago.
qui::View ClipRow(const Clip& clip, const std::shared_ptr<ClipboardStore>& clips, std::function<void()> tap);

// The icon of a row that shows no thumbnail.
std::string clipSymbol(const Clip& clip);
