#include "engine/RelayService.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "core/Secrets.h"
#include "core/Text.h"
#include "core/Version.h"
#include "core/Workers.h"
#include "engine/EngineLog.h"
#include "engine/PrinterSender.h"
#include "label/LabelSizeStore.h"
#include "label/PrintEngineMedia.h"
#include "label/QueueLanguageStore.h"
#include "link/FirmwareHold.h"
#include "platform/SystemWords.h"
#include "registry/ReportProperties.h"
#include "share/AllConfigCache.h"
#include "share/RawCommandFilter.h"
#include "share/RelayAction.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr qsizetype largestRawData = RelayRoute::largestRaw;
// Room for a label's commands and texts around its picture.
constexpr qsizetype labelCommandBytes = 16 * 1024;
// An action is a line of JSON; a read has no body at all.
constexpr qsizetype largestRequestBody = 4 * 1024;
constexpr qsizetype longestPeerText = 100;
// Another computer's raw data goes whole, so that what it makes the printer do is bounded as its bytes are, whatever
// it holds: a few labels' printing, copies counted. A short line of `PRINT 1,999` would hold the printer for an hour.
constexpr long long neighbourLabelsAtOnce = 5;
// The relay client waits a minute for an action. A job that the spool has taken by the first time, or that waits
// behind the spool's other jobs, gets a while longer for its answer, and is then answered as still being sent.
constexpr SpoolWait bluetoothWait{.forClaim = 30s, .forAnswer = 45s, .keepsPlaceInLine = true};
// The relay client waits a minute for an action and a minute and a half for raw data: what waits longer in the
// printer's line is answered as busy while the client still listens. The printer's lock and LAN claim, which something
// outside the line may hold, can take the rest of that minute; what the client gives up on meanwhile is not sent.
constexpr Duration longestWaitInLine = 40s;

constexpr struct {
    const char* member;
    const char* reportKey;
} infoFields[] = {
    {"firmware", "Firmware"},
    {"speed", "Speed"},
    {"darkness", "Darkness"},
    {"paperWidth", "PaperWidth"},
    {"paperHeight", "PaperHeight"},
    {"gapSize", "GapSize"},
    {"labelType", "LabelType"},
    {"wifiMAC", "WiFiMAC"},
    {"ethernetMAC", "EthernetMAC"},
    {"bluetoothMAC", "BluetoothMAC"},
    {"wifiEnabled", "WiFiActive"},
    {"ethernetEnabled", "EthernetActive"},
    {"bluetoothEnabled", "BluetoothActive"},
};

/// A caller's text, fit for a log line.
QString forLog(const QString& text) {
    return withoutControlCharacters(text.left(longestPeerText));
}

QString clientLabel(const QJsonObject& request) {
    const QJsonObject client = request.value("client").toObject();
    QString label = client.value("name").toString();
    if (label.isEmpty()) {
        QStringList parts{client.value("app").toString(), client.value("version").toString()};
        parts.removeAll(QString());
        label = parts.join(u' ');
    }
    label = forLog(label);
    return label.isEmpty() ? "-" : label;
}

QString peerText(const HttpClient& client) {
    return client.address.isNull() ? "?" : client.address.toString();
}

RelayReply notLocal() {
    return RelayReply::error(403, "forbidden", "Printer controls are only available on the local network.");
}

HttpResponse toHttp(const RelayReply& reply) {
    return {.status = reply.status,
            .contentType = "application/json",
            .body = Json::serialize(reply.body),
            .closesConnection = true};
}

void logReply(const QString& peer, const QString& client, const QString& request, const RelayReply& reply) {
    EngineLog::info(compose("[relay] {} client={} {} → {} {}", peer, client, request, reply.status,
                            reply.body.value("code").toString()));
}

RelayReply badRequest(const QString& message) {
    return RelayReply::error(400, "bad-request", message);
}

RelayReply turnedOff(const QString& title) {
    return RelayReply::error(403, "controls-disabled",
                             compose("“{}” is turned off for this printer on the host {} (Settings → Print Share).",
                                     title, SystemWords::here().computer));
}

QJsonObject fieldsOf(const QString& report, int dotsPerInch) {
    const auto values = parseAllConfigResponse(report, dotsPerInch);
    QJsonObject fields;
    for (const auto& field : infoFields)
        fields.insert(field.member, values.value(field.reportKey));
    return fields;
}

}

QCoro::Task<HttpResponse> RelayService::handleRelay(HttpRequest request) const {
    const QString peer = peerText(request.client);
    const RelayRoute route = RelayRoute::parse(request.method, request.path);

    // Only what its header admitted comes here, from this computer's own networks.
    Answer answer = co_await onWorker([&] { return relay(route, request.body, request.client.isLoopback()); });
    if (!std::holds_alternative<RelayReply>(answer.result))
        answer.result = co_await inTurn(std::move(answer.result), request.client);

    const RelayReply& reply = std::get<RelayReply>(answer.result);
    logReply(peer, answer.client,
             route.kind == RelayRoute::Kind::raw ? compose("raw {}B", request.body.size()) : forLog(route.text()),
             reply);
    co_return toHttp(reply);
}

HttpAdmission RelayService::admit(const HttpRequest& head, RequestGuard::Verdict verdict) const {
    const RelayRoute route = RelayRoute::parse(head.method, head.path);
    const QString peer = peerText(head.client);
    // The body is not read yet: a raw request is logged by the size that it announces.
    const QString request =
        route.kind == RelayRoute::Kind::raw
            ? compose("raw {}B", head.fields.contains("transfer-encoding")
                                     ? QString("?")
                                     : QString::fromLatin1(head.fields.value("content-length", "0")))
            : forLog(route.text());
    if (const auto refusal = refusalByHeader(route, head.client, verdict)) {
        logReply(peer, "-", request, *refusal);
        return {.refusal = toHttp(*refusal)};
    }
    // Refused unread: a body that the route cannot take would only be held, and an action's parsed.
    const bool isRaw = route.kind == RelayRoute::Kind::raw;
    const QList<SharedEntry> entries = isRaw && !head.client.isLoopback() ? sharedEntries(false) : QList<SharedEntry>();
    const SharedEntry* entry = entryFor(entries, route);
    const qsizetype rawLimit = entry ? largestRaw(*entry) : largestRawData;
    const RelayReply tooLarge =
        isRaw ? rawTooLarge(rawLimit) : RelayReply::error(413, "bad-request", "The request is larger than 4 KB.");
    return {.bodyLimit = isRaw ? rawLimit : largestRequestBody,
            .tooLarge = toHttp(tooLarge),
            .whenTooLarge = [peer, request, tooLarge] { logReply(peer, "-", request, tooLarge); }};
}

std::optional<RelayReply> RelayService::refusalByHeader(const RelayRoute& route, const HttpClient& client,
                                                        RequestGuard::Verdict verdict) const {
    using Verdict = RequestGuard::Verdict;
    if (verdict == Verdict::beyondOwnNetworks)
        return notLocal();
    if (verdict == Verdict::foreignHost || verdict == Verdict::foreignOrigin || verdict == Verdict::fromAnotherSite)
        return RelayReply::error(403, "forbidden", "Printer controls are not available to web pages.");

    // An action names its control only in its body; a raw request's control is the route itself.
    const bool sends = route.kind == RelayRoute::Kind::action || route.kind == RelayRoute::Kind::raw;
    if (sends && !client.isLoopback()) {
        const QList<SharedEntry> entries = sharedEntries(false);
        const SharedEntry* entry = entryFor(entries, route);
        if (!entry)
            return RelayReply::error(404, "unknown-printer", "That printer is not shared on this connection.");
        if (route.kind == RelayRoute::Kind::raw && !entry->allows(RelayAction::raw))
            return turnedOff("Raw Print");
    }
    // A form of a web page can post text, but not the relay client's types, without the browser asking first. As any
    // fault of the body, it comes after what the printer's share settings refuse.
    if (verdict == Verdict::notRelayClient)
        return badRequest("The request is not in the form that the relay takes.");
    return std::nullopt;
}

RelayService::Answer RelayService::relay(const RelayRoute& route, const QByteArray& body, bool isLoopback) const {
    using Kind = RelayRoute::Kind;
    if (route.kind == Kind::invalid)
        return {badRequest("Unknown request.")};
    const QList<SharedEntry> entries = sharedEntries(isLoopback);
    if (route.kind == Kind::capabilities)
        return {capabilities(entries)};

    const SharedEntry* entry = entryFor(entries, route);
    const QJsonObject request = route.kind == Kind::action ? Json::parse(body).toObject() : QJsonObject();
    const QString client = clientLabel(request);
    if (!entry) {
        return {RelayReply::error(404, "unknown-printer",
                                  route.kind == Kind::labelSizes ? "That printer is not shared."
                                                                 : "That printer is not shared on this connection."),
                client};
    }

    const bool takesNewFirmware =
        FirmwareHold::holdsSerial(m_runtime.paths, entry->queue.printer.serial, m_runtime.clock.now());
    if (route.kind == Kind::labelSizes)
        return {labelSizes(entry->queue.printer.serial)};
    if (route.kind == Kind::info) {
        // Only a printer on USB is read: the read waits for its turn in the printer's line. A printer that takes new
        // firmware is not asked, and is described from the cache, as one that could not be read.
        if (route.refresh && entry->queue.printer.transport("usb") && !takesNewFirmware)
            return {Reading{entry->queue}};
        return {info(entry->queue, route.refresh, std::nullopt)};
    }
    if (takesNewFirmware)
        return {RelayReply::error(409, "busy", FirmwareHold::refusal), client};
    return {route.kind == Kind::action ? action(*entry, request, client) : raw(*entry, body), client};
}

const RelayService::SharedEntry* RelayService::entryFor(const QList<SharedEntry>& entries, const RelayRoute& route) {
    const auto entry = std::ranges::find_if(entries, [&](const SharedEntry& shared) {
        return shared.queue.printer.serial.compare(route.serial, Qt::CaseInsensitive) == 0 &&
               (route.kind == RelayRoute::Kind::labelSizes || shared.queue.transport.key() == route.transport);
    });
    return entry == entries.end() ? nullptr : &*entry;
}

QList<RelayService::SharedEntry> RelayService::sharedEntries(bool isLoopback) const {
    const auto settings = ShareSettingsStore(m_runtime.paths).loadAll();
    QList<SharedEntry> entries;
    for (const ServedQueue& queue : m_served.queues()) {
        if (const ShareSetting setting = settings.value(queue.key()); setting.print || isLoopback)
            entries.append({queue, setting, isLoopback});
    }
    return entries;
}

RelayReply RelayService::capabilities(const QList<SharedEntry>& entries) {
    QJsonArray printers;
    for (const SharedEntry& entry : entries) {
        printers.append(QJsonObject{{"serial", entry.queue.printer.serial},
                                    {"transport", entry.queue.transport.key()},
                                    {"print", entry.setting.print},
                                    {"allowed", QJsonArray::fromStringList(entry.setting.allowedIDs())}});
    }
    const auto hasControls = [](const SharedEntry& entry) { return !entry.setting.allowed.empty(); };
    return RelayReply::ok("ok", {},
                          {{"api", 1},
                           {"engineBuild", applicationVersion()},
                           {"controls", "per-button"},
                           {"controlsEnabled", std::ranges::any_of(entries, hasControls)},
                           {"actions", QJsonArray::fromStringList(RelayAction::names())},
                           {"raw", true},
                           {"reads", QJsonArray{"label-sizes", "info"}},
                           {"printers", printers}});
}

RelayReply RelayService::labelSizes(const QString& serial) const {
    QJsonArray sizes;
    for (const LabelSize& size : m_sizes.allSizes()) {
        sizes.append(QJsonObject{{"id", size.id},
                                 {"name", size.isCustom ? size.name : QString()},
                                 {"widthIn", size.widthInches},
                                 {"heightIn", size.heightInches},
                                 {"custom", size.isCustom},
                                 {"enabled", m_sizes.isEnabled(size, serial)}});
    }
    const LabelSize preferred = PrintEngineMedia::preferredDefault(PrintEngineMedia::sizes(m_sizes, serial));
    return RelayReply::ok("ok", {}, {{"default", preferred.id}, {"sizes", sizes}});
}

RelayReply RelayService::info(const ServedQueue& queue, bool refresh, const std::optional<QString>& live) const {
    const AllConfigCache cache(m_runtime);
    const QString& serial = queue.printer.serial;
    if (live)
        cache.store(serial, *live);
    const auto report = live ? AllConfigCache::Report{*live, m_runtime.clock.now()} : cache.load(serial);
    if (!report) {
        return RelayReply::error(
            503, "not-connected",
            refresh ? "No live read possible (the host only reads settings over USB) and nothing is cached yet."
                    : "No settings cached for this printer yet — try refresh.");
    }

    const auto options = QueueLanguageStore::options(queue.key(), QueueLanguageStore::path(m_runtime.paths));
    return RelayReply::ok("ok", refresh && !live ? "Showing the last saved settings (live reads only over USB)." : "",
                          {{"source", live ? "live" : "cached"},
                           {"fetchedAt", iso8601(report->at)},
                           {"connected", true},
                           {"printerLanguage", toString(options.language)},
                           {"allconfig", Secrets::redactReport(report->text)},
                           {"fields", fieldsOf(report->text, queue.dpi())}});
}

std::optional<QString> RelayService::readAllConfigUSB(const ServedPrinter& printer) const {
    return m_setup.readOverUSB(printer, "ALLCONFIG (relay /info refresh)");
}

RelayService::Result RelayService::action(const SharedEntry& entry, const QJsonObject& request,
                                          const QString& client) const {
    const auto name = Json::as<QString>(request.value("action"));
    if (!name)
        return badRequest("Missing action.");
    if (!RelayAction::names().contains(*name))
        return RelayReply::error(404, "unknown-action", compose("Unknown action “{}”.", *name));
    if (!entry.allows(*name))
        return turnedOff(RelayAction::title(*name));

    const auto mode = Json::as<QString>(request.value("mode"));
    const auto payload = RelayAction::payload(*name, mode, entry.queue.dpi());
    if (!payload) {
        return badRequest(*name == RelayAction::calibrate ? compose("Unknown calibration mode “{}”.", *mode)
                                                          : "That action is not available.");
    }
    return delivery(*payload, entry.queue,
                    compose("relay action {}{} from {}", *name, mode ? u' ' + forLog(*mode) : QString(), client));
}

RelayService::Result RelayService::raw(const SharedEntry& entry, const QByteArray& data) const {
    if (!entry.allows(RelayAction::raw))
        return turnedOff("Raw Print");
    if (data.isEmpty())
        return badRequest("Nothing to print.");
    if (data.size() > largestRaw(entry))
        return rawTooLarge(largestRaw(entry));
    RawCommandFilter::Caps caps;
    if (!entry.isForLoopback) {
        caps.printed = neighbourLabelsAtOnce;
        const QList<LabelSize> sizes = PrintEngineMedia::sizes(m_sizes, entry.queue.printer.serial);
        const auto longest = std::ranges::max_element(sizes, {}, &LabelSize::heightInches);
        if (longest != sizes.end())
            caps.paper = RawCommandFilter::Caps::Paper{longest->heightInches, entry.queue.dpi()};
    }
    if (const auto refusal = RawCommandFilter::check(data, caps))
        return RelayReply::error(422, "refused-setting-command", RawCommandFilter::message(*refusal, caps));
    Delivery job = delivery(data, entry.queue, compose("relay raw {}B", data.size()));
    job.setup = RawSetup::changedBy(data);
    job.keepsSetUp = true;
    if (!job.setup.isEmpty())
        job.raw = data;
    return job;
}

qsizetype RelayService::largestRaw(const SharedEntry& entry) const {
    if (entry.isForLoopback)
        return largestRawData;
    // A raw stream carries its set-up from one label to the next, so it goes whole: this computer's label between two
    // of its labels would print with the other computer's set-up. It is bounded instead by what the printer takes in
    // about the time of one label, the largest that its sizes hold, with its picture written out in hexadecimal as
    // label software writes it.
    const qsizetype largest = PrintEngineMedia::largestPictureBytes(
        PrintEngineMedia::sizes(m_sizes, entry.queue.printer.serial), entry.queue.dpi());
    return std::min(largestRawData, 2 * largest + labelCommandBytes);
}

RelayReply RelayService::rawTooLarge(qsizetype limit) {
    if (limit == largestRawData)
        return RelayReply::error(413, "bad-request", "Raw data is larger than 8 MB.");
    return RelayReply::error(
        413, "bad-request",
        compose("Raw data from another computer may hold at most {} KB for this printer, about one label, so that "
                "the host {}'s own labels do not wait behind it. Send fewer labels at a time.",
                limit / 1000, SystemWords::here().computer));
}

RelayService::Delivery RelayService::delivery(const QByteArray& data, const ServedQueue& queue, const QString& note) {
    return {PrinterSender::withParserReset(LabelJob::raw(data), queue.transport), queue, note};
}

QCoro::Task<RelayReply> RelayService::inTurn(Result work, HttpClient client) const {
    const Delivery* delivery = std::get_if<Delivery>(&work);
    const ServedQueue asked = delivery ? delivery->queue : std::get<Reading>(work).queue;
    const qint64 bytes = delivery ? delivery->data.size() : 0;
    std::optional<PrinterTurns::Place> place;
    if (m_turns.hasRoom(asked.printer.serial, client, bytes))
        place.emplace(m_turns, asked.printer.serial, client, bytes);
    if (place && !place->hasTurn()) {
        // A caller that has left would not hear how it went; its request would only keep the printer from the next.
        const std::stop_callback onLeaving(client.hasLeft, [&] { place->interrupt(); });
        std::ignore = co_await place->wait(m_runtime.clock, longestWaitInLine);
    }
    const bool hadTurn = place && place->hasTurn() && !client.hasLeft.stop_requested();
    // Anew: during the wait the printer may have moved or gone.
    const auto queue = hadTurn ? m_served.find(asked.uri()) : std::nullopt;
    co_return co_await onWorker([&] {
        if (delivery)
            return deliver(*delivery, queue, hadTurn, client.hasLeft);
        // Without its turn, a read gives the stored report, as one that found the printer silent does.
        return info(queue.value_or(asked), true, queue ? readAllConfigUSB(queue->printer) : std::nullopt);
    });
}

RelayReply RelayService::deliver(const Delivery& delivery, const std::optional<ServedQueue>& queue, bool hadTurn,
                                 std::stop_token clientLeft) const {
    const EngineTransport& transport = delivery.queue.transport;
    if (!hadTurn)
        return replyTo({DeliveryOutcome::Kind::busy, "Too many jobs are waiting for this printer."}, transport);
    if (!queue)
        return replyTo({DeliveryOutcome::Kind::notConnectedNow, "The printer is no longer connected."}, transport);
    LabelJob data = delivery.data;
    QByteArray putBack;
    const QString& serial = queue->printer.serial;
    if (!delivery.setup.isEmpty()) {
        // What an earlier broken send owes goes first: the report must show the owner's set-up, not that job's.
        if (const DeliveryOutcome owed = m_sender.putBackOwed(*queue); !owed.isDelivered())
            return replyTo({DeliveryOutcome::Kind::busy, owed.reason}, transport);
        // The job ends with a whole command, and the printer is put back right after it, in the same delivery.
        const auto restoring = m_setup.restoring(*queue, delivery.setup, m_sender.sendsBegun(serial));
        if (const QString* refusal = std::get_if<QString>(&restoring))
            return RelayReply::error(422, "refused-setting-command", *refusal);
        putBack = std::get<QByteArray>(restoring);
        data = PrinterSender::withParserReset(LabelJob::raw(delivery.raw + "\r\n" + putBack), queue->transport);
    }
    const quint64 sendsBefore = m_sender.sendsBegun(serial);
    const DeliveryOutcome outcome =
        m_sender.send(data, *queue, delivery.note, bluetoothWait, {}, std::move(clientLeft));
    // What a raw job set is put back: the owner's set-up is as it was, if it all went.
    if (delivery.keepsSetUp && outcome.isDelivered())
        m_setup.keepsAcross(serial, sendsBefore, m_sender.sendsBegun(serial));
    // The printer may have the job's set-up and not what follows it: that is put back at once where the printer takes
    // it, and otherwise before its next job. The Bluetooth spool that is still sending has the job whole, put-back too.
    if (!putBack.isEmpty() && outcome.mayHavePrinted() && outcome.kind != DeliveryOutcome::Kind::stillSending) {
        m_sender.owePutBack(queue->printer.serial, putBack);
        std::ignore = m_sender.putBackOwed(*queue);
    }
    return replyTo(outcome, queue->transport);
}

RelayReply RelayService::replyTo(const DeliveryOutcome& outcome, const EngineTransport& transport) {
    using Kind = DeliveryOutcome::Kind;
    // Over Bluetooth, a send that timed out or found nobody answering was not taken up by the spool's agent.
    const QString reason = outcome.reason.toLower();
    const bool agentUnavailable =
        transport.isBluetooth() && (reason.contains("timed out") || reason.contains("not answering"));
    switch (outcome.kind) {
    case Kind::delivered: return RelayReply::ok("delivered", "Sent to the printer.");
    case Kind::unsupportedDocument:
    case Kind::rawRefusedRemote: return badRequest("The printer data was not accepted.");
    case Kind::notConnectedNow:
        if (agentUnavailable)
            break;
        [[fallthrough]];
    case Kind::printerNotServed:
        return RelayReply::error(503, "not-connected", "The printer is not connected on this connection right now.");
    case Kind::busy:
        return RelayReply::error(409, "busy", "The printer is busy with another job — try again in a moment.");
    // A failure of the printer's road, as any other, but one that may still print: its own word tells the other
    // computer not to send it again before the user has looked.
    case Kind::stillSending:
        return RelayReply::error(502, "still-sending",
                                 compose("The host {} is still sending this to the printer over Bluetooth, and it may "
                                         "still print — check whether the label came out before you send it again.",
                                         SystemWords::here().computer));
    case Kind::transportFailed:
        if (agentUnavailable)
            break;
        [[fallthrough]];
    // The relay stops no send between labels, but it is told as a send that broke off.
    case Kind::stoppedBetweenLabels: return RelayReply::error(502, "transport-failed", outcome.reason);
    }
    return RelayReply::error(503, "bluetooth-agent-unavailable",
                             compose("Bluetooth is not available on the host {} right now (is Corvane running?).",
                                     SystemWords::here().computer));
}

}
