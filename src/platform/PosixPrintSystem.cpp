/*
 * Asks the CUPS scheduler over IPP about its jobs and queues, changes jobs there, and runs
 * command-line tools to generate PPDs, end USB backends and list processes. Every IPP request
 * opens a connection of its own: ask() reads one job or printer, change() alters one job, and
 * stoppedJobs() builds its own request because its answer holds many jobs. All three take a status
 * up to IPP_STATUS_OK_CONFLICTING as success. What differs between systems comes in the dialect
 * that the derived class passes to the constructor.
 */
#include "platform/PosixPrintSystem.h"

#include "core/Text.h"
#include "platform/SchedulerConnection.h"
#include "platform/ToolText.h"

#include <QMap>
#include <QUrl>

#include <functional>
#include <memory>

namespace corvane {

namespace {

/// For a POSIX extended expression, in which a backslash before an ordinary character is not defined.
QString literally(const QString& text) {
    // Only the characters with a meaning in an expression get a backslash: "A.1+" becomes
    // "A\.1\+", while letters, digits and spaces stay as they are.
    QString pattern;
    for (const QChar character : text) {
        if (QStringView(uR"(\.[]()*+?{}|^$)").contains(character))
            pattern += u'\\';
        pattern += character;
    }
    return pattern;
}

// Bounds the connecting and then each wait, not a whole call: queueOfPrintingJob makes up to two
// requests and abortKeptJob up to three.
constexpr Duration schedulerTimeout = 5s;

using Message = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

/// Nothing when the scheduler could not be reached or refused.
Message ask(ipp_op_t operation, const QByteArray& uri, const char* const* attributes, int attributeCount) {
    const SchedulerConnection connection = connectToScheduler(schedulerTimeout);
    if (!connection)
        return {nullptr, &ippDelete};
    ipp_t* request = ippNewRequest(operation);
    // The target's attribute name must fit the operation. Only IPP_OP_GET_JOB_ATTRIBUTES is taken
    // to be about a job; with any other operation `uri` must be a printer's.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI,
                 operation == IPP_OP_GET_JOB_ATTRIBUTES ? "job-uri" : "printer-uri", nullptr, uri.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", attributeCount, nullptr,
                  attributes);
    // cupsDoRequest frees the request whether or not it succeeds, so only the answer needs an
    // owner.
    Message answer(cupsDoRequest(connection.get(), request, "/"), &ippDelete);
    // An answer with ignored or conflicting attributes still counts. A greater status, such as
    // not-found, drops the message, so callers need to test only for null.
    if (answer && ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING)
        answer.reset();
    return answer;
}

QString textOf(ipp_t* message, const char* name) {
    // IPP_TAG_ZERO finds the attribute whatever its type. A null message, a missing attribute and
    // a value that is no string all give an empty text, so callers cannot tell these apart. The
    // string belongs to the message and is copied before that goes.
    const char* value = message ? ippGetString(ippFindAttribute(message, name, IPP_TAG_ZERO), 0, nullptr) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

/// The queue's name, from its URI at the scheduler: "ipp://localhost/printers/<name>".
QString queueIn(const QString& printerURI) {
    // The last part is cut off before it is decoded, so an encoded slash cannot split the name:
    // ".../printers/Label%20One" gives "Label One".
    return QUrl::fromPercentEncoding(printerURI.section(u'/', -1).toUtf8());
}

QByteArray jobURI(int job) {
    return QByteArray("ipp://localhost/jobs/") + QByteArray::number(job);
}

/// A request about one job, as its owner or one of the scheduler's administrators; whether it was done.
bool change(ipp_op_t operation, int job, const std::function<void(ipp_t*)>& attributes = {}) {
    const SchedulerConnection connection = connectToScheduler(schedulerTimeout);
    if (!connection)
        return false;
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, jobURI(job).constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // Runs after the operation attributes are in, because IPP wants the operation group ahead of
    // the job group that the callbacks add to.
    if (attributes)
        attributes(request);
    const Message answer(cupsDoRequest(connection.get(), request, "/jobs"), &ippDelete);
    return answer && ippGetStatusCode(answer.get()) <= IPP_STATUS_OK_CONFLICTING;
}

bool setJobAttribute(int job, const std::function<void(ipp_t*)>& add) {
    return change(IPP_OP_SET_JOB_ATTRIBUTES, job, add);
}

}

std::optional<JobQueue> PosixPrintSystem::queueOfPrintingJob(int job) const {
    static const char* const jobAttributes[] = {"job-state", "job-printer-uri"};
    // The job tells only the URI of its printer, so a second request asks that printer for its
    // name and error policy. The state is as of this first answer.
    const Message found = ask(IPP_OP_GET_JOB_ATTRIBUTES, jobURI(job), jobAttributes, 2);
    const QByteArray printerURI = textOf(found.get(), "job-printer-uri").toUtf8();
    if (!found || printerURI.isEmpty() ||
        ippGetInteger(ippFindAttribute(found.get(), "job-state", IPP_TAG_ENUM), 0) != IPP_JSTATE_PROCESSING)
        return std::nullopt;

    static const char* const printerAttributes[] = {"printer-name", "printer-error-policy"};
    const Message printer = ask(IPP_OP_GET_PRINTER_ATTRIBUTES, printerURI, printerAttributes, 2);
    const QString name = textOf(printer.get(), "printer-name");
    // A printer that cannot be asked also gives an empty name. An empty error policy, however, is
    // passed on as it is.
    if (name.isEmpty())
        return std::nullopt;
    return JobQueue{.queue = name, .errorPolicy = textOf(printer.get(), "printer-error-policy")};
}

QList<StoppedJob> PosixPrintSystem::stoppedJobs() const {
    const SchedulerConnection connection = connectToScheduler(schedulerTimeout);
    if (!connection)
        return {};
    static const char* const attributes[] = {
        "job-id", "job-state", "job-printer-uri", "job-printer-state-message", "job-name", "job-state-reasons"};
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    // The scheduler's root rather than one printer's URI, so that the jobs of all queues come.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // This also brings jobs that are pending, held or printing; `take` sorts those out by their
    // state.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(attributes), nullptr,
                  attributes);
    const Message answer(cupsDoRequest(connection.get(), request, "/"), &ippDelete);
    if (!answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING)
        return {};

    QList<StoppedJob> jobs;
    StoppedJob job;
    int state = 0;
    // Closes the job collected so far: keeps it if it is stopped and has a number and a queue, and
    // clears the fields either way, so that nothing leaks into the next. The attributes ahead of
    // the first job leave the number at 0 and are dropped here.
    const auto take = [&] {
        if (job.job > 0 && state == IPP_JSTATE_STOPPED && !job.queue.isEmpty())
            jobs.append(job);
        job = {};
        state = 0;
    };
    for (ipp_attribute_t* attribute = ippFirstAttribute(answer.get()); attribute;
         attribute = ippNextAttribute(answer.get())) {
        const char* name = ippGetName(attribute);
        if (!name) { // Between two jobs.
            take();
            continue;
        }
        const QByteArray key(name);
        // Null for the integer attributes, which are read with ippGetInteger instead.
        const char* text = ippGetString(attribute, 0, nullptr);
        if (key == "job-id")
            job.job = ippGetInteger(attribute, 0);
        else if (key == "job-state")
            state = ippGetInteger(attribute, 0);
        else if (key == "job-printer-uri" && text)
            job.queue = queueIn(QString::fromUtf8(text));
        else if (key == "job-printer-state-message" && text)
            job.message = QString::fromUtf8(text);
        else if (key == "job-name" && text)
            job.title = QString::fromUtf8(text);
        else if (key == "job-state-reasons")
            for (int index = 0; index < ippGetCount(attribute); ++index)
                job.reasons.append(QString::fromUtf8(ippGetString(attribute, index, nullptr)));
    }
    // No separator needs to follow the last job, so it is taken here. If one did, the number is 0
    // again and nothing is added twice.
    take();
    return jobs;
}

// The scheduler changes the state of no job that it stopped, but of one held.
bool PosixPrintSystem::abortKeptJob(int job, const QString& reason) {
    // The message goes first, while the job has not ended, then the hold that the last step
    // depends on. The first refusal ends the chain without undoing anything: if only the last step
    // fails, the job stays held with its new message.
    return setJobMessage(job, reason) && change(IPP_OP_HOLD_JOB, job) && setJobAttribute(job, [](ipp_t* request) {
               ippAddInteger(request, IPP_TAG_JOB, IPP_TAG_ENUM, "job-state", IPP_JSTATE_ABORTED);
           });
}

bool PosixPrintSystem::setJobMessage(int job, const QString& message) {
    // The lambda owns the UTF-8 bytes, which must last until `change` has called it; ippAddString
    // then makes its own copy.
    return setJobAttribute(job, [text = message.toUtf8()](ipp_t* request) {
        ippAddString(request, IPP_TAG_JOB, IPP_TAG_TEXT, "job-printer-state-message", nullptr, text.constData());
    });
}

std::optional<QString> PosixPrintSystem::jobTitle(int job) const {
    static const char* const attributes[] = {"job-name"};
    const Message found = ask(IPP_OP_GET_JOB_ATTRIBUTES, jobURI(job), attributes, 1);
    // A job without a name gives an empty title, while no answer gives none.
    return found ? std::optional(textOf(found.get(), "job-name")) : std::nullopt;
}

std::optional<SchedulerJob> PosixPrintSystem::schedulerJob(int job) const {
    static const char* const attributes[] = {"job-uuid",        "time-at-creation",          "time-at-completed",
                                             "job-state",       "job-state-reasons",         "job-name",
                                             "job-printer-uri", "job-printer-state-message", "number-of-documents"};
    const Message found = ask(IPP_OP_GET_JOB_ATTRIBUTES, jobURI(job), attributes, std::size(attributes));
    // An answer without a state is treated as no job at all, since the rest would mean little
    // without it.
    ipp_attribute_t* const state = found ? ippFindAttribute(found.get(), "job-state", IPP_TAG_ENUM) : nullptr;
    if (!state)
        return std::nullopt;
    using State = SchedulerJob::State;
    // Translates the scheduler's numbers, 3 for pending to 9 for completed. A number that is not
    // listed becomes pending where the map is read below.
    static const QMap<int, State> states{
        {IPP_JSTATE_PENDING, State::pending},       {IPP_JSTATE_HELD, State::held},
        {IPP_JSTATE_PROCESSING, State::processing}, {IPP_JSTATE_STOPPED, State::stopped},
        {IPP_JSTATE_CANCELED, State::canceled},     {IPP_JSTATE_ABORTED, State::aborted},
        {IPP_JSTATE_COMPLETED, State::completed}};
    ipp_attribute_t* const reasons = ippFindAttribute(found.get(), "job-state-reasons", IPP_TAG_KEYWORD);
    // The reasons are a list of keywords, and this looks through all of them, not just the first.
    const bool isStopping = reasons && ippContainsString(reasons, "processing-to-stop-point");
    // Each an integer once set; one not yet set comes as no-value.
    const auto integerOf = [&](const char* name) -> qint64 {
        // Asking for the integer type passes over a no-value attribute, so a job that has never
        // ended gets 0 as its `endedAt`. A missing document count becomes 0 in the same way.
        ipp_attribute_t* const value = ippFindAttribute(found.get(), name, IPP_TAG_INTEGER);
        return value ? ippGetInteger(value, 0) : 0;
    };
    return SchedulerJob{.uuid = textOf(found.get(), "job-uuid"),
                        .createdAt = integerOf("time-at-creation"),
                        .endedAt = integerOf("time-at-completed"),
                        .title = textOf(found.get(), "job-name"),
                        .queue = queueIn(textOf(found.get(), "job-printer-uri")),
                        .message = textOf(found.get(), "job-printer-state-message"),
                        .state = states.value(ippGetInteger(state, 0), State::pending),
                        .isStopping = isStopping,
                        .documents = int(integerOf("number-of-documents"))};
}

namespace {

/// One attribute of the scheduler's queue of that name; none when it is not there, or empty.
std::optional<QString> queueAttribute(const QString& queue, const char* name) {
    if (queue.isEmpty())
        return std::nullopt;
    const char* const attributes[] = {name};
    // The name is encoded for the URI, the reverse of queueIn: "Label One" is asked for as
    // "Label%20One". textOf takes a null answer, so a failed request ends as none below.
    const Message printer =
        ask(IPP_OP_GET_PRINTER_ATTRIBUTES, "ipp://localhost/printers/" + QUrl::toPercentEncoding(queue), attributes, 1);
    const QString value = textOf(printer.get(), name);
    return value.isEmpty() ? std::nullopt : std::optional(value);
}

}

std::optional<QString> PosixPrintSystem::jobHoldDefault(const QString& queue) const {
    return queueAttribute(queue, "job-hold-until-default");
}

std::optional<QString> PosixPrintSystem::queueDeviceURI(const QString& queue) const {
    return queueAttribute(queue, "device-uri");
}

std::optional<QByteArray> PosixPrintSystem::generatePPD(const QString& uri, Duration timeout) const {
    // The URI is the first argument, and one that starts with a dash would be read as an option.
    if (uri.isEmpty() || uri.startsWith(u'-'))
        return std::nullopt;
    const ProcessResult result = m_tools.run({.program = m_dialect.ppdGenerator,
                                              .arguments = QStringList(uri) + m_dialect.argumentsAfterURI,
                                              .timeout = timeout,
                                              .discardsErrorOutput = true});
    // A PPD begins with this keyword, so a run that succeeds but prints something else still gives
    // none.
    if (!result.succeeded() || !result.output.startsWith("*PPD-Adobe"))
        return std::nullopt;
    return result.output;
}

BackendRelease PosixPrintSystem::endUSBBackend(const QString& serial) {
    // Without a serial the pattern would not be tied to one printer. The empty result tells the
    // caller that nothing was run.
    if (serial.trimmed().isEmpty() || hasControlCharacter(serial))
        return {};
    // The bus may report the serial with a prefix, but one that goes on after it is another printer's.
    const QString pattern = m_dialect.usbBackendPattern + literally(serial) + "([& ]|$)";
    // With -f the whole command line is matched. After the serial must come "&", a space or the
    // end: for "AB12" the pattern accepts "AB12&interface=1" but not "AB123".
    const ProcessResult result = m_tools.run({.program = "/usr/bin/pkill", .arguments = {"-TERM", "-f", pattern}});
    return {.pattern = pattern, .exitCode = result.exitCode, .output = result.text().trimmed()};
}

QStringList PosixPrintSystem::printingProcesses() const {
    QStringList lines = nonEmptyLines(ToolText::outputOf(m_tools, "/bin/ps", {"-ax", "-o", "pid,user,comm"}));
    // The words may stand anywhere in the line, so a matching user name keeps it too. The heading
    // of `ps` has neither word and goes.
    lines.removeIf([](const QString& line) {
        return !line.contains("cups", Qt::CaseInsensitive) && !line.contains("talvorin", Qt::CaseInsensitive);
    });
    return lines;
}

}
