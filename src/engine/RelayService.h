/// Answers the relay's requests (docs/protocols.md): other computers on the local network read a shared printer's data,
/// and send it the controls that its owner allows. Callers on this computer are not held to the share settings, so its
/// web pages are kept out by `RequestGuard` first. Keeps no state; each request is judged on a worker of its own, and
/// what it sends to a printer, or reads from it, waits for its turn in the printer's line, as a print job does, and
/// then goes on a worker. Main thread.
#pragma once

#include "core/Runtime.h"
#include "engine/DeliveryOutcome.h"
#include "engine/OwnersSetup.h"
#include "engine/PrinterTurns.h"
#include "engine/RequestGuard.h"
#include "engine/ServedPrinters.h"
#include "engine/http/HttpRequestParser.h"
#include "label/LabelJob.h"
#include "share/RelayProtocol.h"
#include "share/ShareSettings.h"

#include <QCoroTask>

#include <variant>

namespace corvane {

class LabelSizeStore;
class Links;
class PrinterSender;

class RelayService {
public:
    RelayService(Runtime runtime, const ServedPrinters& served, const LabelSizeStore& sizes,
                 const PrinterSender& sender, PrinterTurns& turns, Links& links)
        : m_runtime(runtime),
          m_served(served),
          m_sizes(sizes),
          m_sender(sender),
          m_turns(turns),
          m_setup(runtime, links) {}

    QCoro::Task<HttpResponse> handleRelay(HttpRequest request) const;

    /// Before the body is read: refuses what the guard refused, and what the route would refuse whatever the body
    /// holds, and bounds the body by what the route can take. Main thread.
    [[nodiscard]] HttpAdmission admit(const HttpRequest& head, RequestGuard::Verdict verdict) const;

    [[nodiscard]] static RelayReply replyTo(const DeliveryOutcome& outcome, const EngineTransport& transport);

private:
    /// A printer and transport that the caller may see.
    struct SharedEntry {
        ServedQueue queue;
        ShareSetting setting;
        bool isForLoopback = false;

        [[nodiscard]] bool allows(const QString& control) const { return isForLoopback || setting.allows(control); }
    };

    /// What goes to the printer once it is the request's turn.
    struct Delivery {
        LabelJob data;
        ServedQueue queue;
        QString note;
        QList<RawSetup::Setting> setup; // Of a raw job: what it changes, to be put back after it.
        QByteArray raw;
        /// A raw job, which leaves the printer's set-up as it found it; an action may change it (a calibration).
        bool keepsSetUp = false;
    };
    /// A live read of the printer's report over USB, once it is the request's turn.
    struct Reading {
        ServedQueue queue;
    };
    using Result = std::variant<RelayReply, Delivery, Reading>;

    struct Answer {
        Result result;
        QString client = "-"; // Who asked, by their own account.
    };

    [[nodiscard]] std::optional<RelayReply> refusalByHeader(const RelayRoute& route, const HttpClient& client,
                                                            RequestGuard::Verdict verdict) const;
    [[nodiscard]] Answer relay(const RelayRoute& route, const QByteArray& body, bool isLoopback) const;
    [[nodiscard]] QList<SharedEntry> sharedEntries(bool isLoopback) const;
    /// The entry that the route names; none when that printer is not shared so.
    [[nodiscard]] static const SharedEntry* entryFor(const QList<SharedEntry>& entries, const RelayRoute& route);

    [[nodiscard]] static RelayReply capabilities(const QList<SharedEntry>& entries);
    [[nodiscard]] RelayReply labelSizes(const QString& serial) const;
    /// `live`: the report just read, if a refresh read one.
    [[nodiscard]] RelayReply info(const ServedQueue& queue, bool refresh, const std::optional<QString>& live) const;
    [[nodiscard]] Result action(const SharedEntry& entry, const QJsonObject& request, const QString& client) const;
    [[nodiscard]] Result raw(const SharedEntry& entry, const QByteArray& data) const;

    /// The most raw data that the entry's caller may send at once.
    [[nodiscard]] qsizetype largestRaw(const SharedEntry& entry) const;
    [[nodiscard]] static RelayReply rawTooLarge(qsizetype limit);
    [[nodiscard]] std::optional<QString> readAllConfigUSB(const ServedPrinter& printer) const;
    [[nodiscard]] static Delivery delivery(const QByteArray& data, const ServedQueue& queue, const QString& note);
    /// Waits for the request's turn in the printer's line, then sends or reads.
    QCoro::Task<RelayReply> inTurn(Result work, HttpClient client) const;
    /// Once the turn has come, or has not: `queue` is the printer as served now, if it still is and had the turn.
    [[nodiscard]] RelayReply deliver(const Delivery& delivery, const std::optional<ServedQueue>& queue, bool hadTurn,
                                     std::stop_token clientLeft) const;

    Runtime m_runtime;
    const ServedPrinters& m_served;
    const LabelSizeStore& m_sizes;
    const PrinterSender& m_sender;
    PrinterTurns& m_turns;
    OwnersSetup m_setup;
};

}
