#include "PortalColorSampler.h"

#include <QDBusArgument>

namespace {
// The portal's answer "color", three doubles in a structure; none when it is anything else.
std::optional<RGBColor> colorOf(const QVariantMap& results) {
    const QVariant value = results.value(QStringLiteral("color"));
    if (!value.canConvert<QDBusArgument>()) return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("(ddd)")) return std::nullopt;
    RGBColor color;
    argument.beginStructure();
    argument >> color.red >> color.green >> color.blue;
    argument.endStructure();
    return color;
}
} // namespace

PortalColorSampler::PortalColorSampler(QDBusConnection bus) : bus_(std::move(bus)) {}

PortalColorSampler::~PortalColorSampler() {
    if (request_) request_->close();
}

void PortalColorSampler::pick(Answer answer) {
    if (request_) request_->close();
    request_ = PortalRequest::send(
        bus_, QStringLiteral("org.freedesktop.portal.Screenshot"), QStringLiteral("PickColor"), {QString()},
        {}, acceptLimit, choiceLimit, [answer = std::move(answer)](const PortalResponse& response) {
            using Kind = PortalResponse::Kind;
            if (response.kind == Kind::failed || (response.kind == Kind::answered && response.code > 1)) {
                // No portal, one without a screenshot service, or one that failed: our own sampler
                // may still serve.
                answer(Outcome::unavailable, std::nullopt);
            } else if (auto color = response.code == 0 ? colorOf(response.results) : std::nullopt;
                       response.kind == Kind::answered && color) {
                answer(Outcome::picked, color);
            } else {
                answer(Outcome::cancelled, std::nullopt); // an answer without a usable colour is a cancel
            }
        });
}
