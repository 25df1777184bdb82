#pragma once
#include "miniapps/clipboard/Clip.h"
#include "support/FakeServices.h"

// An entry with a new id, dated now.
inline Clip makeClip(Clip::Kind kind, std::string text = {}, std::string imageFile = {}) {
    Clip c;
    c.kind = kind;
    c.text = std::move(text);
    c.imageFile = std::move(imageFile);
    return c;
}
