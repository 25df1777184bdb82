#include "Catalogue.h"

#include "ImageConversion.h"
#include "Prefs.h"
#include "core/Files.h"
#include "documents/DocumentActions.h"
#include "pdf/PdfTools.h"
#include "sound/SoundAction.h"
#include "video/CropVideo.h"
#include "video/ShrinkVideo.h"
#include "video/VideoToGif.h"

#include <algorithm>
#include <set>

namespace fs = std::filesystem;

Urls each(const Urls& files, const Progress& progress,
          const std::function<Urls(const fs::path&, const Progress&)>& perFile) {
    Urls results;
    const double n = double(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        auto part = perFile(files[i], [&progress, i, n](double p) {
            if (progress) progress((double(i) + p) / n);
        });
        results.insert(results.end(), part.begin(), part.end());
    }
    return results;
}

Urls eachQuietly(const Urls& files, const std::function<fs::path(const fs::path&)>& perFile) {
    Urls results;
    for (auto& file : files)
        results.push_back(perFile(file));
    return results;
}

namespace {
// "Unless all are X": true only when every file has extension X, in any letter case.
bool allAre(const Urls& files, const std::string& ext) {
    return !files.empty() && std::all_of(files.begin(), files.end(),
                                         [&](const fs::path& f) { return files::lowerExtension(f) == ext; });
}

FileAction imageAction(std::string id, std::string title, std::string symbol, std::optional<ImageType> type) {
    return {std::move(id), std::move(title), std::move(symbol),
            [type](const Urls& files, const Progress& progress) {
                return convertImages(files, type, "", std::nullopt, std::nullopt, std::nullopt, progress);
            }};
}

void imageRows(const Urls& files, std::vector<FileAction>& out) {
    if (!allAre(files, "jpg") && !allAre(files, "jpeg"))
        out.push_back(imageAction("jpg", "JPG", "photo", ImageType::jpeg));
    if (!allAre(files, "png")) out.push_back(imageAction("png", "PNG", "photo.fill", ImageType::png));
    if (!allAre(files, "heic"))
        out.push_back(imageAction("heic", "HEIC", "photo.on.rectangle", ImageType::heic));
    if (canWriteAVIF() && !allAre(files, "avif"))
        out.push_back(imageAction("avif", "AVIF", "photo.stack", ImageType::avif));
    out.push_back(
        {"shrink", "Shrink", "arrow.down.right.and.arrow.up.left", [](const Urls& f, const Progress& p) {
             const double quality = std::min(Prefs::imageCompression(), 0.7);
             return convertImages(f, ImageType::jpeg, "small", 2000, std::nullopt, quality, p);
         }});
    out.push_back({"half", "Half size", "square.split.2x2", [](const Urls& f, const Progress& p) {
                       return convertImages(f, std::nullopt, "half", std::nullopt, 0.5, std::nullopt, p);
                   }});
    out.push_back({"pdf", "PDF", "doc.richtext",
                   [](const Urls& f, const Progress& p) { return Urls{imagesToPDF(f, p)}; }});
}

FileAction cropAction(std::string id, std::string title, std::string symbol, double w, double h) {
    return {std::move(id), std::move(title), std::move(symbol),
            [w, h](const Urls& files, const Progress& progress) {
                return each(files, progress, [w, h](const fs::path& file, const Progress& p) {
                    return cropVideo(file, w, h, p);
                });
            }};
}

void videoRows(std::vector<FileAction>& out) {
    out.push_back(cropAction("9x16", "9:16", "rectangle.portrait", 9, 16));
    out.push_back(cropAction("4x5", "4:5", "rectangle.portrait.fill", 4, 5));
    out.push_back(cropAction("1x1", "1:1", "square", 1, 1));
    out.push_back({"shrink", "Shrink", "arrow.down.right.and.arrow.up.left",
                   [](const Urls& f, const Progress& p) { return each(f, p, shrinkVideo); }});
    out.push_back({"gif", "GIF", "sparkles.rectangle.stack",
                   [](const Urls& f, const Progress& p) { return each(f, p, videoToGIF); }});
}

void pdfRows(const Urls& files, std::vector<FileAction>& out) {
    if (files.size() >= 2)
        out.push_back({"merge", "Merge", "square.stack.3d.down.right",
                       [](const Urls& f, const Progress& p) { return Urls{mergePDFs(f, p)}; }});
    out.push_back({"shrink", "Shrink", "arrow.down.right.and.arrow.up.left",
                   [](const Urls& f, const Progress&) { return eachQuietly(f, shrinkPDF); }});
    out.push_back({"images", "Images", "photo.on.rectangle",
                   [](const Urls& f, const Progress& p) { return each(f, p, pdfToImages); }});
    out.push_back({"word", "Word", "doc.text",
                   [](const Urls& f, const Progress&) { return eachQuietly(f, pdfToWord); }});
    out.push_back({"text", "Text", "text.alignleft",
                   [](const Urls& f, const Progress&) { return eachQuietly(f, pdfToText); }});
}
} // namespace

Offer actions(const Urls& urls) {
    Offer offer;
    if (urls.empty()) return offer;
    offer.kind = fileKind(urls.front());
    for (auto& url : urls)
        if (fileKind(url) == offer.kind) offer.files.push_back(url);
    switch (offer.kind) {
    case FileKind::image:
        imageRows(offer.files, offer.actions);
        break;
    case FileKind::pdf:
        pdfRows(offer.files, offer.actions);
        break;
    case FileKind::document:
        documentActions(offer.files, offer.actions);
        break;
    case FileKind::video:
        videoRows(offer.actions); // then the sound rows
        offer.actions.push_back(soundAction(SoundFormat::mp3, "waveform"));
        offer.actions.push_back(soundAction(SoundFormat::wav, "waveform.path"));
        break;
    case FileKind::audio: {
        const auto& f = offer.files;
        if (!allAre(f, "mp3")) offer.actions.push_back(soundAction(SoundFormat::mp3, "waveform"));
        if (!allAre(f, "wav")) offer.actions.push_back(soundAction(SoundFormat::wav, "waveform.path"));
        if (!allAre(f, "m4a")) offer.actions.push_back(soundAction(SoundFormat::m4a, "music.note"));
        if (!allAre(f, "flac"))
            offer.actions.push_back(soundAction(SoundFormat::flac, "waveform.badge.plus"));
        if (!allAre(f, "aiff") && !allAre(f, "aif"))
            offer.actions.push_back(soundAction(SoundFormat::aiff, "music.quarternote.3"));
        break;
    }
    case FileKind::other:
        break;
    }
    return offer;
}
