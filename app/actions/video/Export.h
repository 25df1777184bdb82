#pragma once
// The one way Quillaby runs an export: the shrink, the crop and the sound converter's M4A of a
// file's sound track all come through here.
//
//     auto asset = MediaAsset::open(input);   // throws libav::Error (the library's description)
//     exportAsset(asset, ExportPreset::appleM4A, std::nullopt, m4a, ExportFileType::appleM4A, {});
#include "AssetExporter.h"
#include "MediaAsset.h"
#include "VideoComposition.h"
#include "actions/FileAction.h"

#include <filesystem>
#include <optional>

// Exports `asset` with `preset` (through `composition` when given) into a new file at `to`, which
// must not exist yet; the file appears only once it is complete. While the export runs, a polling
// thread passes the exporter's progress to `progress` every 150 ms (so `progress` is called from
// that thread as well as this one; it may be empty). Blocks until the export has ended.
// Throws ActionError: "This file can't be exported" when no exporter can be made for the asset and
// preset; the exporter's own description, or "The export failed", when the export does not
// complete. Nothing is left at `to` after a failure.
void exportAsset(const MediaAsset& asset, ExportPreset preset,
                 const std::optional<VideoComposition>& composition, const std::filesystem::path& to,
                 ExportFileType type, const Progress& progress);
