#pragma once
#include "core/ChildProcess.h"

#include <QDBusConnection>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <vector>

// A session bus of a test's own that starts no services, so no real desktop service takes part and
// tests running side by side do not meet on it. Connections made through it are closed, and the
// daemon stopped, when the object goes.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    bool started() const { return !address_.isEmpty(); }
    const QString& address() const { return address_; }
    // A new connection to the bus under a name unique in the process.
    QDBusConnection connect(const QString& name);

private:
    QTemporaryDir dir_;
    std::optional<ChildProcess> daemon_;
    QString address_;
    std::vector<QString> names_;
};

// Runs the Qt event loop until `done` holds or ten seconds pass; answers `done()`.
bool spinUntil(const std::function<bool()>& done);
