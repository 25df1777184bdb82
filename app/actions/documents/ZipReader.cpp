#include "ZipReader.h"

#include "FormatError.h"

#include <string>
#include <zip.h>

ZipReader::ZipReader(std::string_view bytes, std::uint64_t entryLimit) : entryLimit_(entryLimit) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source) {
        archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive_) zip_source_free(source);
    }
    zip_error_fini(&error);
    if (!archive_) throw FormatError();
}

ZipReader::~ZipReader() {
    zip_discard(archive_);
}

bool ZipReader::contains(const std::string& name) const {
    return zip_name_locate(archive_, name.c_str(), 0) >= 0;
}

std::optional<std::string> ZipReader::read(const std::string& name) const {
    const zip_int64_t index = zip_name_locate(archive_, name.c_str(), 0);
    if (index < 0) return std::nullopt;
    const auto tooLarge = [this] {
        return FormatError("a part of it unpacks to more than " + std::to_string(entryLimit_ >> 20) + " MB");
    };
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, zip_uint64_t(index), 0, &stat) != 0) throw FormatError();
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > entryLimit_) throw tooLarge();

    zip_file_t* file = zip_fopen_index(archive_, zip_uint64_t(index), 0);
    if (!file) throw FormatError();
    std::string out;
    if (stat.valid & ZIP_STAT_SIZE) out.reserve(size_t(stat.size));
    char buffer[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            zip_fclose(file);
            throw FormatError();
        }
        if (n == 0) break;
        // The declared size is only a claim: count what actually comes out.
        if (out.size() + size_t(n) > entryLimit_) {
            zip_fclose(file);
            throw tooLarge();
        }
        out.append(buffer, size_t(n));
    }
    zip_fclose(file);
    return out;
}
