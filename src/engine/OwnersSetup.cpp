/*
 * Works out, just before a raw job, the commands that undo what it changes. `restoring` picks
 * where the printer's report comes from, and `RawSetup` turns it into commands, or the job gets a
 * sentence of refusal. A report read over the network is kept in `m_known` with marks of what had
 * reached the printer by then, and `stillKnown` reuses it only while those marks are unchanged.
 * After a send that leaves the set-up alone, `keepsAcross` must move the send count on, or the
 * next job reads the report again. `m_mutex` guards `m_known` and is not held during a read.
 */
#include "engine/OwnersSetup.h"

#include "core/Compose.h"
#include "core/IOLog.h"
#include "core/Text.h"
#include "discovery/ProbeReport.h"
#include "engine/EngineLog.h"
#include "link/Links.h"
#include "link/PrinterCommands.h"
#include "printer/ReportReader.h"
#include "share/AllConfigCache.h"

namespace corvane {

namespace {

constexpr Duration usbReadTimeout = 3s;
// Serves both to tell the exchange where the reply ends and to cut the report out of it.
constexpr char reportTag[] = "ALLCONFIG";
constexpr char readNote[] = "ALLCONFIG (relay raw set-up)";

}

// `settings` must not be empty: two of the refusals name its first entry.
std::variant<QByteArray, QString>
OwnersSetup::restoring(const ServedQueue& queue, const QList<RawSetup::Setting>& settings, quint64 sendsBegun) const {
    const ServedPrinter& printer = queue.printer;
    const QString& ip = queue.transport.address;
    std::optional<QString> report;
    // A printer with a USB transport is read over USB whichever way the queue itself sends, and a
    // failed read there is not tried again over the network.
    if (printer.transport("usb")) {
        report = readOverUSB(printer, readNote);
    } else if (queue.transport.kind == EngineTransport::Kind::network) {
        report = stillKnown(printer.serial, ip, sendsBegun);
        if (!report) {
            report = readOverNetwork(printer, ip);
            if (report)
                remember(printer.serial, ip, *report, sendsBegun);
        }
    }
    // Over Bluetooth the report cannot be read in the job's turn, so the last one read stands in. Where it can be read
    // and was not, the printer may have been set otherwise since, and a stale report would set it wrong.
    const bool readsLive = !queue.transport.isBluetooth();
    // Goes by the queue's transport, so a Bluetooth queue whose printer is also on USB still falls
    // back to the stored report when the USB read fails.
    if (!report && !readsLive) {
        if (const auto stored = AllConfigCache(m_runtime).load(printer.serial))
            report = stored->text;
    }

    const auto refusal = [](RawSetup::Setting setting) {
        return compose("Refused: the data changes the printer's {}, and this computer could not read what the printer "
                       "had, to put it back after the job.",
                       RawSetup::title(setting));
    };
    // Told apart from `refusal` because a live read may succeed next time, so the user is asked to
    // try again.
    if (!report && readsLive) {
        return compose("Refused: the data changes the printer's {}, and the printer did not give this computer its "
                       "settings just now, to put them back after the job. Try again in a moment.",
                       RawSetup::title(settings.front()));
    }
    // Reached only over Bluetooth, with no stored report.
    if (!report)
        return refusal(settings.front());
    RawSetup::Restoring restoring = RawSetup::restoring(settings, *report, queue.dpi());
    // One setting that the report does not show refuses the whole job, since the others alone
    // would leave the printer changed.
    if (restoring.unknown)
        return refusal(*restoring.unknown);
    EngineLog::info(compose("[relay] {} set-up to put back after the raw job: {}", printer.serial,
                            QString::fromLatin1(restoring.commands).simplified()));
    return std::move(restoring.commands);
}

std::optional<QString> OwnersSetup::stillKnown(const QString& serial, const QString& ip, quint64 sendsBegun) const {
    const std::optional<WallTime> lastQuery = m_links.traffic.lastQueryAt(ip);
    const std::optional<WallTime> peerRelease = lastPeerRelease(ip);
    const std::scoped_lock lock(m_mutex);
    const auto known = m_known.constFind(serial);
    if (known == m_known.cend())
        return std::nullopt;
    // Each mark must be equal, and two absent times count as equal. A report read at `sendsBegun`
    // 7 serves another job at 7, but not one at 8 unless `keepsAcross` moved it there.
    const bool holds = known->ip == ip && known->sendsBegun == sendsBegun && known->lastQuery == lastQuery &&
                       known->peerRelease == peerRelease && m_runtime.clock.steadyNow() - known->readAt < trustedFor;
    return holds ? std::optional(known->report) : std::nullopt;
}

// Must run after the read: `lastQuery` then includes the query that fetched this report. Taken
// earlier, it would differ at the next `stillKnown`, and the report would never be reused.
void OwnersSetup::remember(const QString& serial, const QString& ip, const QString& report, quint64 sendsBegun) const {
    Known known{.report = report,
                .ip = ip,
                .sendsBegun = sendsBegun,
                .lastQuery = m_links.traffic.lastQueryAt(ip),
                .peerRelease = lastPeerRelease(ip),
                .readAt = m_runtime.clock.steadyNow()};
    const std::scoped_lock lock(m_mutex);
    m_known.insert(serial, std::move(known));
}

// The same `now` is passed in and subtracted from, so the result does not drift between calls, as
// the comparison in `stillKnown` needs. A release at 100 gives 130 - 30 and later 145 - 45, both
// 100.
std::optional<WallTime> OwnersSetup::lastPeerRelease(const QString& ip) const {
    const WallTime now = m_runtime.clock.now();
    const auto since = m_links.lan.timeSincePeerRelease(ip, now);
    return since ? std::optional<WallTime>(now - *since) : std::nullopt;
}

void OwnersSetup::keepsAcross(const QString& serial, quint64 sendsBefore, quint64 sendsAfter) const {
    const std::scoped_lock lock(m_mutex);
    const auto known = m_known.find(serial);
    // From 7 to 8 only the caller's send began, so the report moves on to 8. From 7 to 9 another
    // send came between; the entry stays at 7 and no longer matches. `readAt` is left alone, so
    // the minute still runs from the read.
    if (known != m_known.end() && known->sendsBegun == sendsBefore && sendsAfter == sendsBefore + 1)
        known->sendsBegun = sendsAfter;
}

std::optional<QString> OwnersSetup::readOverUSB(const ServedPrinter& printer, const QString& note) const {
    const auto transport = printer.transport("usb");
    if (!transport)
        return std::nullopt;
    const QByteArray request = QByteArray(escExitPrefix) + ReportReader::plainRequest;
    IOLog::log({IOLog::Transport::usb, printer.serial, usbPeerText(transport->usbPrinter)}, IOLog::Direction::out,
               request, note);
    const USBResult result = m_links.usb.sendnreceive(transport->usbPrinter, request, usbReadTimeout);
    // A reply too short to be a report counts as none, and is not logged as a response.
    if (!result.ok() || result.reply.size() < AllConfigCache::shortestReport)
        return std::nullopt;
    IOLog::log({.transport = IOLog::Transport::usb, .serial = printer.serial}, IOLog::Direction::in, result.reply,
               note + " response");
    return responseToString(result.reply);
}

std::optional<QString> OwnersSetup::readOverNetwork(const ServedPrinter& printer, const QString& ip) const {
    const PrinterTCPQuery::Result answer = m_links.query.exchange({.ip = ip,
                                                                   .payload = PrinterTCPQuery::discoveryProbe,
                                                                   .closingTag = reportTag,
                                                                   .force = PrinterTCPQuery::Force::yes,
                                                                   .serial = printer.serial,
                                                                   .note = readNote});
    // The exchange's own outcome is not looked at: a reply without the report's envelope gives
    // nothing here, and so counts as no report.
    const std::optional<QString> report = PrinterTCPQuery::lastEnvelope(reportTag, answer.reply);
    // Anything can take a printer's address: a report that names another serial says nothing of this printer.
    if (!report || !serialsMatch(ProbeReport::parse(*report).serial, printer.serial))
        return std::nullopt;
    return report;
}

}
