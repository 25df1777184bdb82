#pragma once
#include <filesystem>

// Whether a PDF may have an interactive form: some name in its bytes reads /AcroForm, or it keeps
// objects in object streams, where the catalogue's entries can't be seen without qpdf. False only
// when the file surely has no form, so that reading it needs no qpdf; true when it can't be read.
bool mayHaveForm(const std::filesystem::path& file);
