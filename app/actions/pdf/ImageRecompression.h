#pragma once
#include "DrawnImageSizes.h"

#include <qpdf/QPDFObjectHandle.hh>

// Rewrites one image XObject as a JPEG (quality 0.75) at no more than 144 pixels per inch of the
// size it is drawn at, when that makes its stream smaller. Images this cannot do faithfully (masks,
// colour spaces other than grey and RGB, decode arrays, other than 8 bits, filters qpdf cannot
// decode) are left as they are. Returns whether the image was replaced.
bool recompressImage(QPDFObjectHandle image, const DrawnSize& drawn);
