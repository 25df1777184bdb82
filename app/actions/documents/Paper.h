#pragma once
#include <QPageSize>
#include <string>

// The paper of a locale such as "en_US.UTF-8" or "de_DE": the C library's LC_PAPER data when the
// locale is installed, else whether Qt's locale data says the country measures in US units
// (Letter) or not (A4).
QPageSize paperForLocale(const std::string& locale);

// The user's default paper, from LC_ALL, LC_PAPER or LANG as the C library would choose.
QPageSize defaultPaper();
