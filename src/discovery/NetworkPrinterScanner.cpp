#include "discovery/NetworkPrinterScanner.h"

#include "core/Compose.h"
#include "core/EnumNames.h"
#include "core/Text.h"
#include "discovery/Reachability.h"
#include "link/DiscoveryProtocol.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>

#include <algorithm>

namespace corvane {

namespace {

// In the order in which they are looked for: the first that a line names is its model.
constexpr const char* knownModels[] = {"TV-7731HG", "TV-7731R", "TV-7731M", "TV-7731W", "TV-9902F"};
constexpr const char* ethernetModels[] = {"TV-7731R", "TV-7731M", "TV-7731HG"};

constexpr EnumName<NetworkPrinter::ConnectionType> connectionTypeNames[] = {
    {NetworkPrinter::ConnectionType::lan, "LAN"},
    {NetworkPrinter::ConnectionType::wifi, "WIFI"},
};

constexpr auto pageSilenceLimit = 3000ms;
constexpr auto pageTimeLimit = 5000ms;
constexpr qint64 pageSizeLimit = 1'000'000;

bool namesKnownModel(const QString& text) {
    return std::ranges::any_of(knownModels, [&](const char* model) { return text.contains(model); });
}

QString parseModel(const QString& text) {
    const auto* model = std::ranges::find_if(knownModels, [&](const char* name) { return text.contains(name); });
    return model == std::end(knownModels) ? QString(DiscoveryProtocol::defaultModel) : QString(*model).remove("TV-");
}

/// "<address>\t<model>", or "<address>\t<anything>\t<model>…".
std::optional<NetworkPrinter> parseToolLine(const QString& line) {
    if (!namesKnownModel(line))
        return std::nullopt;
    const QStringList columns = line.split(u'\t');
    if (columns.size() < 2)
        return std::nullopt;
    return NetworkPrinter{.ipAddress = trimmedBlanks(columns[0]),
                          .model = parseModel(trimmedBlanks(columns[columns.size() == 2 ? 1 : 2]))};
}

/// The last number of the address, to tell printers of one model apart: "-23" for 192.168.1.23.
QString partialName(const QString& ip) {
    const QStringList pieces = ip.split(u'.', Qt::SkipEmptyParts);
    return u'-' + (pieces.isEmpty() ? QString() : pieces.last());
}

/// Whatever the status. Empty when the page has not arrived in time.
QByteArray fetchPage(const QUrl& url) {
    // A worker has no event loop of its own, so this one nests in nothing.
    QEventLoop loop;
    QNetworkAccessManager client;
    client.setProxy(QNetworkProxy::NoProxy);
    client.setTransferTimeout(int(pageSilenceLimit.count()));
    const std::unique_ptr<QNetworkReply> reply(client.get(QNetworkRequest(url)));
    reply->setReadBufferSize(pageSizeLimit);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(pageTimeLimit, &loop, &QEventLoop::quit);
    loop.exec();
    return reply->isFinished() && reply->isReadable() ? reply->readAll() : QByteArray();
}

/// Nothing unless the bytes are UTF-8 throughout.
std::optional<QString> utf8Text(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return decoder.hasError() ? std::nullopt : std::optional(text);
}

}

QString toString(NetworkPrinter::ConnectionType type) {
    return nameIn(connectionTypeNames, type);
}

QList<PrinterInstallResult> NetworkPrinterScanner::scanAndInstallNetwork() const {
    const QList<NetworkPrinter> printers = discoverNetworkPrinters();
    if (printers.isEmpty()) {
        m_context.queues.log.log("No network printers found.");
        return {};
    }

    QList<PrinterInstallResult> rows;
    for (const NetworkPrinter& printer : printers) {
        const QString& ip = printer.ipAddress;
        const QString connection = toString(printer.connectionType);
        const QString suffix = printers.size() == 1 ? QString() : partialName(ip);
        const bool isInstalled =
            m_context.queues.installation.installNetworkDriver(printer.model, ip, connection, suffix);
        rows.append({.serialNumber = ip,
                     .model = printer.model,
                     .driverName = compose("Velmora-{}-{}{}", printer.model, connection, suffix),
                     .connectionType = connection,
                     .action = "Installed",
                     .success = isInstalled,
                     .message = (isInstalled ? "Installed at " : "Failed to install at ") + ip});
    }
    m_context.queues.log.log(compose("Network scan complete. {}/{} printer(s) installed.",
                                     std::ranges::count_if(rows, &PrinterInstallResult::success), rows.size()));
    return rows;
}

QList<NetworkPrinter> NetworkPrinterScanner::discoverNetworkPrinters() const {
    QList<NetworkPrinter> printers;
    for (const QString& line : runDiscoveryTool().split(u'\n')) {
        auto printer = parseToolLine(line);
        if (!printer)
            continue;
        if (!isReachable(m_context.links.tcp, printer->ipAddress)) {
            m_context.queues.log.log(
                compose("Network printer {} at {} not reachable. Skipping.", printer->model, printer->ipAddress));
            continue;
        }
        printer->connectionType = checkConnectionType(printer->ipAddress);
        m_context.queues.log.log(compose("Found network printer: {} at {} ({})", printer->model, printer->ipAddress,
                                         toString(printer->connectionType)));
        printers.append(*printer);
    }
    return printers;
}

NetworkPrinter::ConnectionType NetworkPrinterScanner::checkConnectionType(const QString& ip) {
    const auto address = IPv4Address::parse(ip);
    const auto page = utf8Text(address ? fetchPage(QUrl("http://" + address->toString())) : QByteArray());
    const bool isWired =
        page && std::ranges::any_of(ethernetModels, [&](const char* model) { return page->contains(model); });
    return isWired ? NetworkPrinter::ConnectionType::lan : NetworkPrinter::ConnectionType::wifi;
}

QString NetworkPrinterScanner::runDiscoveryTool() const {
    const QString& tool = m_context.runtime.configuration.discoveryTool;
    if (!QFile::exists(tool)) {
        m_context.queues.log.log(compose("Network discovery tool not found at {}. Skipping network scan.", tool));
        return {};
    }
    m_context.queues.log.log("Running network printer discovery...");
    const CommandResult result = m_context.queues.cups.tools.runCommand(tool, {});
    if (!result.succeeded() && result.output.isEmpty())
        m_context.queues.log.log("Network discovery returned no results.");
    return result.output;
}

}
