#pragma once
#include "actions/FileAction.h"
#include "miniapps/AppID.h"

#include <string>
#include <variant>

// The page the open notch shows. Two modes are equal when they are the same case with equal
// payloads (the result lists of `done` element by element).
class NotchMode {
public:
    enum class Case { app, working, done, failed, drop, actions, settings, arrange, more };

    static NotchMode app(AppID id) { return {Case::app, id}; }
    static NotchMode home() { return app(AppID::home); }
    // The working page, with the running action's title.
    static NotchMode working(std::string title) { return {Case::working, std::move(title)}; }
    // The done page, with the results.
    static NotchMode done(Paths results) { return {Case::done, std::move(results)}; }
    // The failed page, with its message.
    static NotchMode failed(std::string message) { return {Case::failed, std::move(message)}; }
    static NotchMode drop() { return {Case::drop, {}}; }
    static NotchMode actions() { return {Case::actions, {}}; }
    static NotchMode settings() { return {Case::settings, {}}; }
    static NotchMode arrange() { return {Case::arrange, {}}; }
    static NotchMode more() { return {Case::more, {}}; }

    NotchMode() : NotchMode(home()) {}

    Case kind() const { return case_; }
    // The payload of each case; null for every other case.
    const AppID* appID() const { return case_ == Case::app ? std::get_if<AppID>(&payload_) : nullptr; }
    const std::string* title() const { return text(Case::working); }
    const Paths* results() const { return case_ == Case::done ? std::get_if<Paths>(&payload_) : nullptr; }
    const std::string* message() const { return text(Case::failed); }

    bool operator==(const NotchMode&) const = default;

private:
    using Payload = std::variant<std::monostate, AppID, std::string, Paths>;
    NotchMode(Case c, Payload p) : case_(c), payload_(std::move(p)) {}
    const std::string* text(Case c) const {
        return case_ == c ? std::get_if<std::string>(&payload_) : nullptr;
    }

    Case case_;
    Payload payload_;
};

// For messages and test output: "app(home)", "working(JPG)", "done(/tmp/a.jpg, /tmp/b.jpg)" (each
// result's path), "failed(The file could not be read)", "drop", …
std::string describe(const NotchMode& mode);
