#include "ColorStore.h"

#include "core/Defaults.h"
#include "core/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {
// The stored list: an array of strings only; anything else (absent, not an array, an array holding
// numbers) reads as no list.
std::vector<std::string> readList(const char* key) {
    auto value = Defaults::standard().object(key);
    const Array* array = value ? value->as<Array>() : nullptr;
    if (!array) return {};
    std::vector<std::string> list;
    for (const Value& element : *array) {
        const std::string* text = element.as<std::string>();
        if (!text) return {};
        list.push_back(*text);
    }
    return list;
}

bool finite(const RGBColor& c) {
    return std::isfinite(c.red) && std::isfinite(c.green) && std::isfinite(c.blue);
}

int channel(double component) {
    return int(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}
} // namespace

ColorStore::ColorStore(bool persist, std::unique_ptr<ColorSampler> sampler, CopyText copyText)
    : persist(persist), sampler_(std::move(sampler)), copyText_(std::move(copyText)) {
    if (persist) colors.set(readList(state_keys::pickedColors));
}

void ColorStore::pick(std::function<void()> then) {
    const auto number = ++pickNumber_;
    picking_ = true;
    std::weak_ptr<ColorStore> weak = weak_from_this();
    sampler_->show([weak, number, then = std::move(then)](std::optional<RGBColor> chosen) {
        // The answer arrives on the main thread; the rest runs as a block of its own there, so the
        // sampler has finished closing before the list or the notch change.
        MainQueue::shared().post([weak, number, then, chosen] {
            auto store = weak.lock();
            if (!store || store->pickNumber_ != number) return;
            store->picking_ = false;
            // A colour with no real components cannot be turned into a code: it counts as a cancel.
            if (chosen && finite(*chosen)) store->picked(*chosen);
            if (then) then();
        });
    });
}

void ColorStore::picked(const RGBColor& color) {
    const std::string picked = code(color);
    auto list = colors();
    std::erase(list, picked);
    list.insert(list.begin(), picked);
    if (list.size() > limit) list.resize(limit);
    colors.set(list);
    if (persist) {
        Array stored(list.begin(), list.end());
        Defaults::standard().set(state_keys::pickedColors, std::move(stored));
    }
    copy(picked);
}

void ColorStore::copy(const std::string& code) {
    if (copyText_) copyText_(code);
    copied.set(code);
    std::weak_ptr<ColorStore> weak = weak_from_this();
    MainQueue::shared().after(copiedFor, [weak, code] {
        auto store = weak.lock();
        if (store && store->copied() == code) store->copied.set(std::nullopt);
    });
}

std::string ColorStore::code(const RGBColor& color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(color.red), channel(color.green),
                  channel(color.blue));
    return text;
}

RGBColor ColorStore::color(const std::string& code) {
    std::uint32_t value = 0;
    if (code.size() > 1) {
        const std::string digits = code.substr(1);
        std::uint64_t parsed = 0;
        bool valid = true;
        for (char c : digits) {
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0 || parsed > 0xFFFFFFFFull) {
                valid = false;
                break;
            }
            parsed = parsed * 16 + std::uint64_t(digit);
        }
        if (valid && parsed <= 0xFFFFFFFFull) value = std::uint32_t(parsed);
    }
    return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}
