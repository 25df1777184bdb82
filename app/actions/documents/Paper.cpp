#include "Paper.h"

#include <QLocale>
#include <QSizeF>
#include <cstdint>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

QPageSize paperForLocale(const std::string& locale) {
    // newlocale and nl_langinfo_l touch no global state, so this may run on any thread.
    if (locale_t l = ::newlocale(LC_PAPER_MASK, locale.c_str(), locale_t(nullptr))) {
        // The C library gives these two as numbers (millimetres) in place of strings.
        const auto height = unsigned(reinterpret_cast<std::uintptr_t>(::nl_langinfo_l(_NL_PAPER_HEIGHT, l)));
        const auto width = unsigned(reinterpret_cast<std::uintptr_t>(::nl_langinfo_l(_NL_PAPER_WIDTH, l)));
        ::freelocale(l);
        if (width > 0 && height > 0 && width < 10000 && height < 10000)
            return QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    }
    const QLocale qt(QString::fromStdString(locale));
    return QPageSize(qt.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
}

QPageSize defaultPaper() {
    for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return paperForLocale(value);
    return paperForLocale("C");
}
