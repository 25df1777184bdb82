#pragma once
#include <map>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjGen.hh>

// The size at which an image is drawn on the page, in points.
struct DrawnSize {
    double width = 0;
    double height = 0;
};

// The largest size each image XObject of `pdf` is drawn at, found by following the transforms
// (cm and form matrices) of the page contents and the forms they draw. An image that a page holds
// but whose drawing cannot be followed (damaged contents, drawn only from elsewhere) gets the page's
// size instead, which bounds what can show of it. Images reached by neither are not listed.
std::map<QPDFObjGen, DrawnSize> drawnImageSizes(QPDF& pdf);
