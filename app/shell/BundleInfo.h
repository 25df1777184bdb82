#pragma once
#include <filesystem>
#include <string>

// The settings the bundle ships in Resources/info.json.
struct BundleInfo {
    std::string version;
    // The address updates are offered at; empty when updates are not set up.
    std::string updateFeed;
    // The maker's web-site domain and support address.
    std::string website;
    std::string support;

    // Reads `file`; a missing or unreadable file, or a field that is not a string, gives empty texts.
    static BundleInfo load(const std::filesystem::path& file);
    // The running bundle's info.json.
    static BundleInfo main();
};
