#include "SessionInstance.h"

#include "core/MainQueue.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace session_instance {
namespace {
void registerTypes() {
    static const bool once = [] {
        qDBusRegisterMetaType<QList<QByteArray>>();
        return true;
    }();
    (void)once;
}

// Answers `show` calls on the object path; every other call is refused as unknown.
class ShowService : public QDBusVirtualObject {
public:
    // Made on the main thread; calls may be answered on the bus's own thread.
    explicit ShowService(std::function<void(std::vector<std::string>)> shown)
        : shown_(std::move(shown)), poster_(MainQueue::shared().poster()) {}

    QString introspect(const QString&) const override {
        return QStringLiteral("<interface name=\"%1\"><method name=\"%2\">"
                              "<arg name=\"commandLine\" type=\"aay\" direction=\"in\"/>"
                              "</method></interface>")
            .arg(QLatin1String(interfaceName), QLatin1String(showMethod));
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage ||
            message.member() != QLatin1String(showMethod) || message.signature() != QLatin1String("aay"))
            return false;
        std::vector<std::string> args;
        for (const QByteArray& arg : qdbus_cast<QList<QByteArray>>(message.arguments().front()))
            args.push_back(arg.toStdString());
        connection.send(message.createReply());
        poster_.post([shown = shown_, args = std::move(args)] { shown(args); });
        return true;
    }

private:
    std::function<void(std::vector<std::string>)> shown_;
    MainQueue::Poster poster_;
};
} // namespace

std::string busName(const char* display) {
    std::string element = "x";
    const std::string_view name = display ? display : "";
    const std::size_t colon = name.rfind(':');
    if (colon != std::string_view::npos) {
        std::string_view number = name.substr(colon + 1);
        number = number.substr(0, number.find('.'));
        for (char c : std::string(name.substr(0, colon)) + "_" + std::string(number))
            element += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return "local.quillaby." + element;
}

namespace {
QString ourName() {
    return QString::fromStdString(busName(std::getenv("DISPLAY")));
}
} // namespace

bool claim() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) return true;
    const auto reply = bus.interface()->registerService(ourName(), QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) return true;
    return reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

bool handOver(const std::vector<std::string>& args) {
    registerTypes();
    // Byte strings: a file's name need not be UTF-8.
    QList<QByteArray> line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Files named after --show are read where the running process is, in another folder.
        const bool file = i >= 2 && args[1] == "--show";
        line << QByteArray::fromStdString(file ? std::filesystem::absolute(args[i]).string() : args[i]);
    }
    auto call = QDBusMessage::createMethodCall(ourName(), QLatin1String(objectPath),
                                               QLatin1String(interfaceName), QLatin1String(showMethod));
    call << QVariant::fromValue(line);
    const auto reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void serve(std::function<void(std::vector<std::string> args)> shown) {
    registerTypes();
    // Lives as long as the process, as the name does.
    auto* service = new ShowService(std::move(shown));
    QDBusConnection::sessionBus().registerVirtualObject(QLatin1String(objectPath), service);
}

} // namespace session_instance
