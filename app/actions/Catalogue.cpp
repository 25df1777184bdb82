#include "Catalogue.h"

#include "AvifEncoder.h"

// The rows are data: ids, titles and symbols in display order, and which are offered for the files
// at hand. What carries each one out lives with the converters of its kind, which only `--run`
// loads.
namespace {
FileAction row(std::string id, std::string title, std::string symbol) {
    return {std::move(id), std::move(title), std::move(symbol), {}};
}

void imageRows(const Paths& files, std::vector<FileAction>& out) {
    if (!allAre(files, "jpg") && !allAre(files, "jpeg")) out.push_back(row("jpg", "JPG", "photo"));
    if (!allAre(files, "png")) out.push_back(row("png", "PNG", "photo.fill"));
    if (!allAre(files, "heic")) out.push_back(row("heic", "HEIC", "photo.on.rectangle"));
    if (avifOffered() && !allAre(files, "avif")) out.push_back(row("avif", "AVIF", "photo.stack"));
    out.push_back(row("shrink", "Shrink", "arrow.down.right.and.arrow.up.left"));
    out.push_back(row("half", "Half size", "square.split.2x2"));
    out.push_back(row("pdf", "PDF", "doc.richtext"));
}

void pdfRows(const Paths& files, std::vector<FileAction>& out) {
    if (files.size() >= 2) out.push_back(row("merge", "Merge", "square.stack.3d.down.right"));
    out.push_back(row("shrink", "Shrink", "arrow.down.right.and.arrow.up.left"));
    out.push_back(row("images", "Images", "photo.on.rectangle"));
    out.push_back(row("word", "Word", "doc.text"));
    out.push_back(row("text", "Text", "text.alignleft"));
}

void documentRows(const Paths& files, std::vector<FileAction>& out) {
    out.push_back(row("pdf", "PDF", "doc.richtext"));
    if (!allAre(files, "docx")) out.push_back(row("word", "Word", "doc.text"));
    if (!allAre(files, "txt")) out.push_back(row("text", "Text", "text.alignleft"));
}

void videoRows(std::vector<FileAction>& out) {
    out.push_back(row("9x16", "9:16", "rectangle.portrait"));
    out.push_back(row("4x5", "4:5", "rectangle.portrait.fill"));
    out.push_back(row("1x1", "1:1", "square"));
    out.push_back(row("shrink", "Shrink", "arrow.down.right.and.arrow.up.left"));
    out.push_back(row("gif", "GIF", "sparkles.rectangle.stack"));
    out.push_back(row("mp3", "MP3", "waveform"));
    out.push_back(row("wav", "WAV", "waveform.path"));
}

void soundRows(const Paths& files, std::vector<FileAction>& out) {
    if (!allAre(files, "mp3")) out.push_back(row("mp3", "MP3", "waveform"));
    if (!allAre(files, "wav")) out.push_back(row("wav", "WAV", "waveform.path"));
    if (!allAre(files, "m4a")) out.push_back(row("m4a", "M4A", "music.note"));
    if (!allAre(files, "flac")) out.push_back(row("flac", "FLAC", "waveform.badge.plus"));
    if (!allAre(files, "aiff") && !allAre(files, "aif"))
        out.push_back(row("aiff", "AIFF", "music.quarternote.3"));
}
} // namespace

Offer actions(const Paths& paths) {
    Offer offer = filesOfFirstKind(paths);
    switch (offer.kind) {
    case FileKind::image:
        imageRows(offer.files, offer.actions);
        break;
    case FileKind::pdf:
        pdfRows(offer.files, offer.actions);
        break;
    case FileKind::document:
        documentRows(offer.files, offer.actions);
        break;
    case FileKind::video:
        videoRows(offer.actions);
        break;
    case FileKind::audio:
        soundRows(offer.files, offer.actions);
        break;
    case FileKind::other:
        break;
    }
    return offer;
}

const FileAction* offered(const Offer& offer, const std::string& id) {
    for (auto& action : offer.actions)
        if (action.id == id) return &action;
    return nullptr;
}
