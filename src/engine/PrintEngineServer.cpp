#include "engine/PrintEngineServer.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "core/Version.h"
#include "engine/EngineLog.h"
#include "link/Links.h"

namespace corvane {

namespace {

// It names no printer: anyone on the network can fetch it, whatever is shared.
constexpr char homePage[] = "<!DOCTYPE html>\n"
                            "<html lang=\"en\"><head><title>Velmora Print Engine</title></head>\n"
                            "<body><h1>Velmora Print Engine</h1><p>The print engine is running.</p></body></html>\n";

QString bonjourHostName(const QString& systemName) {
    const QString name = systemName.toLower();
    return name.endsWith(".local") ? name : name + ".local";
}

}

PrintEngineServer::PrintEngineServer(Runtime runtime, Platform platform, Links& links, ProbeSocket& socket)
    : m_hostName(bonjourHostName(platform.network.hostName())),
      m_systemHostName(platform.network.hostName()),
      m_network(platform.network),
      m_bonjour(platform.bonjour),
      m_sizes(runtime),
      m_sender(runtime, links, platform.network, socket),
      m_held(runtime),
      m_printer(runtime, m_served, m_sizes, m_sender, m_held, m_turns),
      m_ipp(runtime, m_served, m_sizes, m_printer, m_held, m_hostName,
            {.makeAbort = [this](int cupsJob) { return m_keeper.abortsBrokenJob(cupsJob); },
             .noteRefusal = [this](int cupsJob, const QString& reason) { m_keeper.noteRefusal(cupsJob, reason); },
             .ask = [&system = platform.printSystem](int cupsJob) { return system.schedulerJob(cupsJob); },
             .endCutShort = [this](const CutShortJob& job) { return m_keeper.endCutShortJob(job); },
             .deviceURIOf = [&system =
                                 platform.printSystem](const QString& queue) { return system.queueDeviceURI(queue); }}),
      m_relay(runtime, m_served, m_sizes, m_sender, m_turns, links),
      m_keeper(runtime, platform),
      m_tick(runtime, platform, links, m_served, m_keeper, m_sender.search(), m_hostName,
             [this] { return m_ipp.keepsItsRecords(); }),
      m_listener(
          runtime.clock, [this](HttpRequest request) { return answer(std::move(request)); },
          [this](const HttpRequest& head) { return admit(head); }) {
    QObject::connect(&m_printer, &JobPrinter::printedPage,
                     [this](const QString& key, QSizeF points) { m_keeper.rememberLastPageSize(key, points); });
    // Begins to follow the name that other computers know this one by, so that it is known by the first request.
    (void)m_bonjour.hostName();
}

Outcome PrintEngineServer::start() {
    if (const Outcome opened = m_listener.open(EngineURI::port); !opened.ok)
        return Outcome::failure(compose("port {}: {}", EngineURI::port, opened.text));
    EngineLog::info(compose("Engine {} listening on port {} as {}", applicationVersion(), EngineURI::port, m_hostName));
    startServing();
    return Outcome::success();
}

void PrintEngineServer::startServing() {
    beginServing();
}

QCoro::Task<> PrintEngineServer::beginServing() {
    // Before the first look a kept job would find no printer served, and wait for a retry that a printer served all
    // along need not have.
    co_await m_tick.start();
    co_await m_ipp.resumeHeldJobs();
}

HttpAdmission PrintEngineServer::admit(const HttpRequest& head) const {
    using Verdict = RequestGuard::Verdict;
    const Verdict verdict = RequestGuard::check(head, thisComputer());
    if (head.path.startsWith(RelayRoute::prefix))
        return m_relay.admit(head, verdict);
    if (verdict == Verdict::admitted)
        return {};
    EngineLog::warn(compose("Refused {} {} from {}: {}", QString::fromLatin1(head.method.left(10)),
                            withoutControlCharacters(QString::fromLatin1(head.path.left(80))),
                            head.client.address.toString(), RequestGuard::describe(verdict, head)));
    return {.refusal = HttpResponse::refusal(verdict == Verdict::notIpp ? 415 : 403)};
}

RequestGuard::ThisComputer PrintEngineServer::thisComputer() const {
    // The system renames this computer in the local domain when another one has its name, and other computers'
    // queues then reach the engine by the new name. Asking gives what was last heard, without waiting.
    const QStringList names = RequestGuard::namesFor(m_systemHostName, m_bonjour.hostName()) << m_hostName;
    return {.names = names,
            .addresses = m_network.localAddresses(),
            .networks = m_network.localNetworks(),
            .port = EngineURI::port};
}

QCoro::Task<std::optional<HttpResponse>> PrintEngineServer::answer(HttpRequest request) {
    if (request.path.startsWith(RelayRoute::prefix))
        co_return co_await m_relay.handleRelay(std::move(request));
    if (request.method == "POST" || request.fields.value("content-type").toLower().startsWith("application/ipp"))
        co_return co_await m_ipp.answer(std::move(request));
    if (request.method == "GET" || request.method == "HEAD")
        co_return HttpResponse{
            .contentType = "text/html; charset=utf-8", .body = homePage, .omitsBody = request.method == "HEAD"};
    co_return std::nullopt;
}

}
