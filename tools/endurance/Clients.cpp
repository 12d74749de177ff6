/*
 * Starts one thread for each pair of station and route, which sends its jobs in the book's order
 * and settles each one there. On the engine route the answer to the request decides the outcome;
 * on the CUPS route `lp` only hands the job over, and the client then asks `CupsWatch` for its
 * state. The watch polls cupsd on its own thread and publishes what it saw under its mutex. A
 * job's tag is its CUPS title and links the two sides, so tags must differ between jobs.
 * `settleKeptJobs` comes after `runClients`, whose map of ids it needs.
 */
#include "endurance/Clients.h"

#include "core/Clock.h"
#include "core/Compose.h"
#include "core/Files.h"
#include "ipp-client/IppRequest.h"
#include "test-host/Host.h"

#include <QRegularExpression>

#include <cups/cups.h>

namespace corvane::endurance {

namespace {

using testhost::Host;

constexpr std::pair<ipp_jstate_t, const char*> stateNames[] = {
    {IPP_JSTATE_PENDING, "pending"},     {IPP_JSTATE_HELD, "held"},         {IPP_JSTATE_PROCESSING, "processing"},
    {IPP_JSTATE_STOPPED, "stopped"},     {IPP_JSTATE_CANCELED, "canceled"}, {IPP_JSTATE_ABORTED, "aborted"},
    {IPP_JSTATE_COMPLETED, "completed"},
};

// Relies on the numeric order of the IPP job states: canceled, aborted and completed are 7, 8 and
// 9, while pending to stopped are 3 to 6. A stopped job has therefore not ended.
bool hasEnded(ipp_jstate_t state) {
    return state >= IPP_JSTATE_CANCELED;
}

// Completed gives printed, canceled and aborted give failed, and a state that may still change,
// such as held, gives kept.
Outcome outcomeOf(ipp_jstate_t state) {
    if (state == IPP_JSTATE_COMPLETED)
        return Outcome::printed;
    return hasEnded(state) ? Outcome::failed : Outcome::kept;
}

// Blocks until the engine answers. Runtime errors are caught here because an exception that left
// the client's thread would end the whole process.
void printStraight(const Station& station, JobBook& book, int index) {
    const Job job = book.get(index);
    try {
        const IppMessage answer = IppRequest(IPP_OP_PRINT_JOB, station.enginePath()).document(documentFor(job)).send();
        const ipp_status_t status = answer.status();
        // The status is noted as four hex digits: 1287 is 507 in hex and becomes "IPP 0x0507".
        book.settle(index, status == IPP_STATUS_OK ? Outcome::printed : Outcome::failed,
                    compose("IPP 0x{}", QString::number(int(status), 16).rightJustified(4, u'0')));
    } catch (const std::runtime_error& error) {
        book.settle(index, Outcome::failed, error.what());
    }
}

/// The CUPS job id, or nothing when `lp` was refused.
std::optional<int> printThroughCups(const Station& station, JobBook& book, int index, CupsWatch& watch,
                                    Duration patience) {
    const Job job = book.get(index);
    const Host& host = Host::local();
    const QString file = compose("{}/jobs/{}.zpl", host.home(), job.tag());
    if (!Files::writeAtomically(file, documentFor(job))) {
        book.settle(index, Outcome::failed, "the document could not be saved");
        return std::nullopt;
    }
    // The title given with `-t` is the key by which the watch is asked below; `raw` has CUPS pass
    // the document on unfiltered.
    const ProcessResult result = host.run({"lp", "-d", station.queue, "-o", "raw", "-t", job.tag(), file});
    // The greedy `\S+-` runs to the last hyphen, so "request id is label-2-17 (1 file(s))" yields
    // 17 even though the queue's name has a hyphen itself.
    const auto id = QRegularExpression(R"(request id is \S+-(\d+) )").match(result.text()).captured(1);
    if (!result.succeeded() || id.isEmpty()) {
        // Not sent again: CUPS may have taken it before it failed to answer.
        book.settle(index, Outcome::failed, "lp: " + result.text().trimmed());
        return std::nullopt;
    }
    const int cupsJob = id.toInt();
    SystemClock clock;
    std::optional<ipp_jstate_t> state;
    // Until the watch has polled once after `lp` returned, a new job has no state. Without this
    // flag that gap would be taken for a loss.
    bool wasSeen = false;
    for (const Deadline deadline(clock, patience); !deadline.hasPassed(); clock.sleepFor(100ms)) {
        state = watch.state(job.tag());
        // Seen and then no longer listed: a killed cupsd lost it, and waiting on would stall this client for nothing.
        if ((state && hasEnded(*state)) || (wasSeen && !state))
            break;
        wasSeen |= state.has_value();
    }
    // An ended job is printed or failed, one still listed when patience runs out is kept, and one
    // without a state is lost.
    book.settle(index, state ? outcomeOf(*state) : Outcome::lost,
                compose("CUPS job {} {}", cupsJob, state ? stateName(*state) : "not seen"));
    // Returned for a lost job too, so that `settleKeptJobs` can look for it again.
    return cupsJob;
}

}

QString stateName(ipp_jstate_t state) {
    for (const auto& [value, name] : stateNames) {
        if (value == state)
            return name;
    }
    return QString::number(int(state));
}

CupsWatch::CupsWatch(Note note) : m_note(std::move(note)) {
    m_thread = std::thread([this] {
        // Stopped queues are looked for in the first round and every tenth after it, so roughly
        // every two seconds plus the time that the calls take.
        for (int round = 0; !m_isEnding; ++round) {
            poll();
            if (round % 10 == 0)
                resumeStoppedQueues();
            std::this_thread::sleep_for(200ms);
        }
    });
}

CupsWatch::~CupsWatch() {
    m_isEnding = true;
    m_thread.join();
}

std::optional<ipp_jstate_t> CupsWatch::state(const QString& title) const {
    const std::scoped_lock lock(m_mutex);
    const auto found = m_states.constFind(title);
    return found == m_states.cend() ? std::nullopt : std::optional(*found);
}

// Talks to cupsd without the lock and takes it only to publish, so a slow cupsd does not block the
// threads that ask for a state.
void CupsWatch::poll() {
    // Gives up connecting after 2000 ms. The earlier states then stay as they were, so an outage
    // alone does not make a job look lost.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 2000, nullptr);
    if (!http)
        return; // cupsd is down for the moment.
    // A cupsd killed under the request would otherwise hold the watch, and every client waiting on it, for minutes.
    httpSetTimeout(
        http, 5.0, [](http_t*, void*) { return 0; }, nullptr);
    cups_job_t* jobs = nullptr;
    // Asks for ended jobs as well, since a client learns that its job is done only by seeing its
    // final state.
    const int count = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    // Tells a list that is really empty from a request that failed, which must not clear the jobs
    // under way.
    const bool isListed = count >= 0 && cupsLastError() <= IPP_STATUS_OK_CONFLICTING;
    // Pending, held and stopped jobs count as active too. A recorded job that had not ended and is
    // missing here is dropped below, which ends the wait of its client.
    QSet<QString> active;
    QList<UnderWay> underWay;
    for (int at = 0; at < count; ++at) {
        if (!hasEnded(jobs[at].state))
            active.insert(QString::fromUtf8(jobs[at].title));
        if (jobs[at].state == IPP_JSTATE_PROCESSING)
            underWay.append({jobs[at].id, QString::fromUtf8(jobs[at].dest), QString::fromUtf8(jobs[at].title)});
    }
    {
        const std::scoped_lock lock(m_mutex);
        if (isListed)
            m_underWay = underWay;
        // Must precede the removal: a job that went from processing to completed since the last
        // round is not in `active`, and only its new state keeps it from being dropped.
        for (int at = 0; at < count; ++at)
            m_states.insert(QString::fromUtf8(jobs[at].title), jobs[at].state);
        // A restarted cupsd forgets the jobs that it had not saved, whatever their state.
        if (isListed && count > 0)
            m_states.removeIf([&](const auto& job) { return !hasEnded(job.value()) && !active.contains(job.key()); });
    }
    cupsFreeJobs(count, jobs);
    httpClose(http);
}

QList<CupsWatch::UnderWay> CupsWatch::underWay() const {
    const std::scoped_lock lock(m_mutex);
    return m_underWay;
}

void CupsWatch::setPausedByUser(const QString& queue, bool isPaused) {
    const std::scoped_lock lock(m_mutex);
    isPaused ? void(m_pausedByUser.insert(queue)) : void(m_pausedByUser.remove(queue));
}

void CupsWatch::resumeStoppedQueues() {
    // Bounded: a tool caught by a cupsd that is killed may wait for minutes, and the watch with it.
    const Host& host = Host::local();
    const QString printers = host.start({"lpstat", "-p"})->wait(10s).text();
    for (const auto& match : QRegularExpression(R"(printer (\S+) disabled)").globalMatch(printers)) {
        const QString queue = match.captured(1);
        // The lock lives as long as this `if`, so it is released before the note and the wait of
        // up to ten seconds for `cupsenable`.
        if (const std::scoped_lock lock(m_mutex); m_pausedByUser.contains(queue))
            continue;
        m_note(compose("CUPS stopped {}; resumed it", queue));
        host.start({"cupsenable", queue})->wait(10s);
        ++m_resumed;
    }
}

QMap<int, int> runClients(const Floor& floor, JobBook& book, CupsWatch& watch, Duration patience) {
    // One copy that the clients share and only read; outcomes are read from `book` instead, as
    // they change during the run.
    const QList<Job> jobs = book.all();
    std::mutex idsMutex;
    QMap<int, int> cupsIds;
    std::vector<std::thread> clients;
    for (int station = 0; station < floor.stations().size(); ++station) {
        for (const Route route : {Route::cups, Route::engine}) {
            // Station and route are captured by value because the loops move on while the thread
            // runs. The rest is captured by reference, so the threads must be joined before this
            // function returns.
            clients.emplace_back([&, station, route] {
                for (int index = 0; index < jobs.size(); ++index) {
                    // Every client walks the whole list and takes only the jobs of its own station
                    // and route, so no job is sent by two clients.
                    if (jobs[index].station != station || jobs[index].route != route)
                        continue;
                    const Station& where = floor.stations()[station];
                    if (route == Route::engine) {
                        printStraight(where, book, index);
                    } else if (const auto id = printThroughCups(where, book, index, watch, patience)) {
                        const std::scoped_lock lock(idsMutex);
                        cupsIds.insert(index, *id);
                    }
                    // As a sender would, it waits a moment after a refusal rather than spend every job on one outage.
                    if (book.get(index).outcome == Outcome::failed)
                        std::this_thread::sleep_for(1s);
                }
            });
        }
    }
    for (std::thread& client : clients)
        client.join();
    return cupsIds;
}

void settleKeptJobs(JobBook& book, const QMap<int, int>& cupsIds, CupsWatch& watch, Duration patience) {
    SystemClock clock;
    // Has no condition of its own: the test at the end of the body comes after a full pass, so
    // each job is looked at once even with no patience left.
    for (const Deadline deadline(clock, patience);; clock.sleepFor(500ms)) {
        bool isAnyKept = false;
        for (const auto& [index, cupsJob] : cupsIds.asKeyValueRange()) {
            const Outcome outcome = book.get(index).outcome;
            // Lost jobs are looked up again, since a later listing may show how they ended, but
            // they do not prolong the loop. A kept job still processing does; a kept job without a
            // state becomes lost; a lost one now completed becomes printed.
            if (outcome != Outcome::kept && outcome != Outcome::lost)
                continue;
            const auto state = watch.state(book.get(index).tag());
            if (state && hasEnded(*state))
                book.settle(index, outcomeOf(*state), compose("CUPS job {} {}", cupsJob, stateName(*state)));
            else if (!state && outcome == Outcome::kept)
                book.settle(index, Outcome::lost, compose("CUPS job {} no longer listed", cupsJob));
            else
                isAnyKept |= outcome == Outcome::kept;
        }
        if (!isAnyKept || deadline.hasPassed())
            return;
    }
}

}
