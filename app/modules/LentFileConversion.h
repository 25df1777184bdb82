#pragma once
// The two ends of a file conversion one module lends another (FileConversionEntry in ModuleEntry.h):
// a file in, the result's path or the failure's message out, report lines passed back.
#include "ModuleEntry.h"
#include "ModuleLoader.h"
#include "ReportForwarding.h"
#include "actions/ActionError.h"
#include "core/DefaultsFile.h"

#include <climits>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

using FileConversion = std::filesystem::path (*)(const std::filesystem::path& file);

// The lender's end: the module reads the settings itself (result folders follow the same settings
// as every action), sends its report to the borrower, and copies out the result or the message.
inline int lendFileConversion(FileConversion convert, const char* input, char* result, std::size_t resultSize,
                              char* message, std::size_t messageSize, ReportLineEntry report) {
    static const bool settings = [] {
        Defaults::install(defaults_file::snapshot());
        return true;
    }();
    (void)settings;
    reportThrough(report);
    try {
        std::snprintf(result, resultSize, "%s", convert(input).c_str());
        return 0;
    } catch (const std::exception& e) {
        std::snprintf(message, messageSize, "%s", e.what());
        return 1;
    }
}

// The borrower's end: the lender's entry `entryName` in `module`, or `unavailable` as the failure
// when the module can't be loaded.
inline std::filesystem::path borrowFileConversion(const char* module, const char* entryName,
                                                  const std::filesystem::path& file,
                                                  const std::string& unavailable) {
    auto entry = reinterpret_cast<FileConversionEntry>(moduleEntry(module, entryName));
    if (!entry) throw ActionError(unavailable);
    char result[PATH_MAX] = "";
    char message[1024] = "";
    if (entry(file.c_str(), result, sizeof result, message, sizeof message, forwardReport) != 0)
        throw ActionError(message);
    return result;
}
