#pragma once
#include "core/Value.h"

#include <QString>
#include <memory>

// Says how far a moment lies from now in the largest calendar unit that differs (years, months,
// weeks, days, hours, minutes, then seconds), with abbreviated units in the language of the default
// locale: "5 min. ago", "3 days ago". Main thread only.
class RelativeDateFormatter {
public:
    // For the default locale at the time it is made.
    RelativeDateFormatter();
    ~RelativeDateFormatter();
    RelativeDateFormatter(const RelativeDateFormatter&) = delete;
    RelativeDateFormatter& operator=(const RelativeDateFormatter&) = delete;

    QString string(Date date, Date now) const;

    // One formatter for the life of the process, made on first use.
    static const RelativeDateFormatter& shared();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
