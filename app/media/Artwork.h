#pragma once
#include <memory>
#include <string>

// A track's artwork as the player supplied it: the encoded picture (JPEG, PNG, …), decoded only
// where it is drawn. The bytes are shared, so copies of the published state cost nothing, and two
// artworks are equal when their bytes are: the same picture sent again is not a new one.
class Artwork {
public:
    explicit Artwork(std::string bytes) : bytes_(std::make_shared<const std::string>(std::move(bytes))) {}

    const std::string& bytes() const { return *bytes_; }

    bool operator==(const Artwork& other) const { return bytes_ == other.bytes_ || *bytes_ == *other.bytes_; }

private:
    std::shared_ptr<const std::string> bytes_;
};
