#pragma once
#include "FileAction.h"
#include "FileKind.h"

// What a drop offers: the files of the first file's kind, that kind, and the actions in display order.
struct Offer {
    Paths files;
    FileKind kind = FileKind::other;
    std::vector<FileAction> actions;
};

// The action catalogue: the rows offered for the files, without what carries them out (FileAction.h).
// Reads no file and never fails.
Offer actions(const Paths& paths);

// The files of the first file's kind and that kind, with no actions yet: what every kind's list of
// actions starts from.
Offer filesOfFirstKind(const Paths& paths);

// "Unless all are X": true only when there are files and every one has extension X, in any letter case.
bool allAre(const Paths& files, const std::string& ext);

// The row `id` of the offer; nullptr when it offers none.
const FileAction* offered(const Offer& offer, const std::string& id);
