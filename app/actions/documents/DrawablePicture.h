#pragma once
#include "RichText.h"

// A document's picture in a form every result can show: PNG, JPEG and GIF stay as they are (and
// "jpg" is called "jpeg"); Windows metafiles (EMF, WMF) are drawn, and any other format libvips
// reads (TIFF, BMP, WebP, …) is decoded, into PNG. A drawn metafile without a size from the
// document takes the one it gives itself, since its pixels are finer than the screen's; it is drawn
// sharp for the size it is shown at. False when
// the picture can't be shown, so the reader leaves it out.
bool makeDrawable(InlineImage& picture);
