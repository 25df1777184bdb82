#include "Catalogue.h"

#include "documents/DocumentActions.h"
#include "images/ImageActions.h"
#include "pdf/PdfActions.h"
#include "sound/AudioActions.h"
#include "video/VideoActions.h"

Offer actions(const Urls& urls) {
    Offer offer = filesOfFirstKind(urls);
    switch (offer.kind) {
    case FileKind::image:
        imageActions(offer.files, offer.actions);
        break;
    case FileKind::pdf:
        pdfActions(offer.files, offer.actions);
        break;
    case FileKind::document:
        documentActions(offer.files, offer.actions);
        break;
    case FileKind::video:
        videoActions(offer.files, offer.actions);
        break;
    case FileKind::audio:
        audioActions(offer.files, offer.actions);
        break;
    case FileKind::other:
        break;
    }
    return offer;
}
