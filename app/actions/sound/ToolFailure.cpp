#include "ToolFailure.h"

#include <QStringDecoder>

std::string toolFailureMessage(std::string_view standardError) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only once its result is taken as a string.
    const QString text = utf8.decode(QByteArrayView(standardError.data(), qsizetype(standardError.size())));
    if (!utf8.hasError()) {
        size_t end = standardError.size();
        while (end > 0) {
            const size_t start = standardError.rfind('\n', end - 1);
            const size_t from = start == std::string_view::npos ? 0 : start + 1;
            if (end > from) return std::string(standardError.substr(from, end - from));
            if (start == std::string_view::npos) break;
            end = start;
        }
    }
    return "The conversion failed";
}
