#include "ui/network/model/PingTabModel.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "core/Workers.h"
#include "registry/PrinterLookupTable.h"
#include "support/MirroredStates.h"
#include "support/RemoteBus.h"
#include "ui/network/model/AddressForm.h"

#include <QCoreApplication>
#include <QStringDecoder>

namespace corvane {

namespace {

constexpr char16_t placeholder[] = u"(waiting for first reply…)\n";

std::optional<IPv4Address> parsePingAddress(const QString& text) {
    return parseTypedAddress(text, Qt::SkipEmptyParts);
}

/// The words for the same kind of connection as `word`.
QStringList connectionFamily(const QString& word) {
    for (const QStringList& family : {QStringList{"LAN", "Ethernet"}, QStringList{"WF", "WiFi"}}) {
        if (family.contains(word))
            return family;
    }
    return {};
}

}

PingTabModel::PingTabModel(SetupContext context)
    : SheetTabModel(std::move(context)), m_pingIP(lastKnownIPForPrinter()) {}

void PingTabModel::disappear() {
    SheetTabModel::disappear();
    stopPing();
    m_context.services.mirrors.openPingTabUIState.clear();
}

bool PingTabModel::looksLikeValidIP(const QString& text) {
    return parsePingAddress(text).has_value();
}

QString PingTabModel::lastKnownIPForPrinter() const {
    RegistryEntries entries = m_context.services.lookupTable.entries();
    entries.removeIf([this](const PrinterLookupEntry& entry) {
        return entry.ipAddress.isEmpty() || !entry.matchesSerial(m_context.serial());
    });
    const QStringList family = connectionFamily(m_context.printer.connectionType);
    for (const PrinterLookupEntry& entry : std::as_const(entries)) {
        if (family.contains(entry.connectionType))
            return entry.ipAddress;
    }
    return entries.isEmpty() ? m_context.printer.ipAddress : entries.first().ipAddress;
}

QCoro::Task<> PingTabModel::startPing() {
    const std::optional<IPv4Address> address = parsePingAddress(m_pingIP.trimmed());
    if (m_isPinging || !address)
        co_return;
    const auto self = keepAlive();
    const std::stop_source run;
    m_run = run;

    m_pingOutput += compose("{}──── Ping {} — {} ────\n", m_pingOutput.isEmpty() ? "" : "\n", address->toString(),
                            toDateTime(m_context.services.runtime.clock.now()).toString("HH:mm:ss"));
    m_pingOutput += QStringView(placeholder);
    change(m_isPinging, true);

    const ProcessResult result = co_await onWorker([&] { return runTool(*address, run); });
    // A tool that ends at once brings the flow here before the event loop has delivered its output.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    if (run != m_run)
        co_return;
    if (result.end == ProcessResult::End::failedToStart) {
        m_pingOutput +=
            compose("Failed to launch {}: {}\n", m_context.services.platform.network.pingTool(), result.startError);
    }
    removePlaceholder();
    m_isPinging = false;
    emit changed();
}

/// On a worker. Each piece of output is posted before the end of the run is, so none is lost.
ProcessResult PingTabModel::runTool(IPv4Address address, const std::stop_source& run) {
    QStringDecoder decode(QStringDecoder::Utf8);
    return m_context.services.platform.network.pingSeries(address, run.get_token(), [&](const QByteArray& piece) {
        const auto deliver = [this, run, text = QString(decode(piece))] {
            if (run == m_run)
                appendOutput(text);
        };
        QMetaObject::invokeMethod(this, deliver, Qt::QueuedConnection);
    });
}

void PingTabModel::stopPing() {
    m_run.request_stop();
    removePlaceholder();
    change(m_isPinging, false);
}

void PingTabModel::appendOutput(const QString& text) {
    removePlaceholder();
    m_pingOutput += text;
    emit changed();
}

void PingTabModel::removePlaceholder() {
    if (const QStringView line(placeholder); m_pingOutput.endsWith(line))
        m_pingOutput.chop(line.size());
}

void PingTabModel::clear() {
    if (!m_isPinging)
        change(m_pingOutput, QString());
}

void PingTabModel::noteCopied() {
    change(m_copiedFlash, true);
    m_context.services.runtime.clock.after(1200ms, this, [this] { change(m_copiedFlash, false); });
}

void PingTabModel::perform(const RemoteStep& step) {
    const std::optional<QString> ip = Json::as<QString>(step.parameters["ip"]);
    if (step.action == "ping-start") {
        if (ip && !ip->isEmpty())
            setPingIP(*ip);
        startPing();
    } else if (step.action == "ping-stop") {
        stopPing();
    } else if (step.action == "ping-clear") {
        clear();
    } else if (step.action == "set-ping-ip" && ip && !m_isPinging) {
        setPingIP(*ip);
    }
}

void PingTabModel::publish() const {
    m_context.services.mirrors.openPingTabUIState.set(
        PingTabUIState{m_pingIP, mirroredTranscript(m_pingOutput, "output"), m_isPinging});
}

}
