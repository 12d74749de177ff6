/*
 * Answers command-line tools from memory: the constructor registers a handler for each tool, and
 * each handler ends in `run`. That passes `lpstat` and `lpadmin -p` on to their own methods and
 * otherwise acts on the queue, or for `cancel` also the job, named by the last argument. Queues
 * live in one map keyed by lower-case name, and `add` and `remove` also tell the print system of
 * each PPD, so a change to a PPD must go through them. The mutex is recursive because `run` holds
 * it while it calls public methods that lock it again.
 */
#include "queues/fakes/FakeCups.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "kit/Sandbox.h"
#include "queues/VendorDrivers.h"

#include <QRegularExpression>

namespace corvane::test {

namespace {

// `failure("lp", "Job #12 does not exist.")` exits with 1 and prints "lp: Job #12 does not
// exist.", the tool's name first.
ProcessResult failure(const QString& tool, const QString& reason) {
    return {.exitCode = 1, .output = compose("{}: {}\n", tool, reason).toUtf8()};
}

ProcessResult unknownQueue(const QString& tool) {
    return failure(tool, "The printer or class does not exist.");
}

// The word after the first `option`, or nothing when the option is absent or is the last word. Of
// a repeated option, only the first is read.
std::optional<QString> valueOf(const QString& option, const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(option);
    return at < 0 || at + 1 == arguments.size() ? std::nullopt : std::optional(arguments[at + 1]);
}

// One queue's share of an `lpstat` answer. The options are tried in the order `-a`, `-v`, `-o`,
// and the first one present decides the format; with none of them it is the printer's state.
QString describe(const FakeQueue& queue, const QStringList& arguments) {
    if (arguments.contains("-a")) {
        return queue.isAccepting ? compose("{} accepting requests since Mon Jan  5 09:00:00 2026\n", queue.name)
                                 : compose("{} not accepting requests since Mon Jan  5 09:00:00 2026 -\n\t{}\n",
                                           queue.name, queue.stateMessage);
    }
    if (arguments.contains("-v"))
        return compose("device for {}: {}\n", queue.name, queue.uri.startsWith("file:") ? queue.uri.mid(5) : queue.uri);
    QString text;
    if (arguments.contains("-o")) {
        // One line a job; `-l` adds two more lines to each. A hold is tested before printing, so a
        // job in both states is reported as held.
        for (const QString& job : queue.jobs) {
            text += job + "  tester  1024   Mon Jan  5 09:30:00 2026\n";
            if (!arguments.contains("-l"))
                continue;
            const char* reason = queue.heldJobs.contains(job) ? "job-hold-until-specified"
                                 : queue.printing == job      ? "job-printing"
                                                              : "none";
            text += compose("\tAlerts: {}\n\tqueued for {}\n", reason, queue.name);
        }
        // A queue without jobs adds no text at all, not even its name.
        return text;
    }
    // A stop outranks a job: the job under way is named only while the queue is enabled.
    const QString state = !queue.isEnabled           ? "disabled"
                          : queue.printing.isEmpty() ? "is idle.  enabled"
                                                     : compose("now printing {}.  enabled", queue.printing);
    text = compose("printer {} {} since Mon Jan  5 09:00:00 2026{}\n", queue.name, state, queue.isEnabled ? "" : " -");
    if (!queue.stateMessage.isEmpty())
        text += compose("\t{}\n", queue.stateMessage);
    else if (!queue.isEnabled)
        text += "\treason unknown\n";
    if (arguments.contains("-l"))
        text += compose("\tDescription: {}\n\tLocation: {}\n", queue.description, queue.location);
    return text;
}

}

// The handlers registered here capture `this`, so neither the runner nor the print system may call
// them once this object is gone.
FakeCups::FakeCups(ScriptedRunner& tools, FakePrintSystem& printSystem) : m_printSystem(printSystem) {
    printSystem.folderPaths.vendorPPDs = m_drivers.path();
    for (const char* model : {"7731R", "7731M", "7731W", "7731HG", "9902F"})
        writeFile(m_drivers.filePath(VendorDrivers::ppdFileName(model)), vendorPPD());
    // `tool` is captured by value because the handlers run long after the loop variable has gone.
    for (const QString tool :
         {"lpstat", "lpadmin", "lpoptions", "cupsenable", "cupsdisable", "cupsaccept", "cupsreject", "cancel"})
        tools.on(tool, [this, tool](const ProcessRequest& request) { return run(tool, request.arguments); });
    // Not a prefix of the others.
    tools.on("lp ", [this](const ProcessRequest& request) { return run("lp", request.arguments); });
    // An empty name is how `queue` reports an unknown queue; it becomes "no answer" here, which
    // differs from the "no-hold" of a queue left at its default.
    printSystem.jobHoldDefaults = [this](const QString& name) -> std::optional<QString> {
        const FakeQueue found = queue(name);
        return found.name.isEmpty() ? std::nullopt : std::optional(found.jobHoldDefault);
    };
}

QByteArray FakeCups::vendorPPD() {
    return "*PPD-Adobe: \"4.3\"\n*cupsFilter: \"application/vnd.cups-raster 0 velmora\"\n";
}

// Page sizes are in points, 72 to the inch: 288 by 432 is 4x6 and 144 by 72 is 2x1. The
// `DefaultPageSize` line is the one that `define` rewrites for `-o PageSize=`.
QByteArray FakeCups::driverlessPPD() {
    return "*PPD-Adobe: \"4.3\"\n*NickName: \"Velmora - IPP Everywhere\"\n*DefaultPageSize: 4x6\n"
           "*PageSize 4x6: \"<</PageSize[288 432]>>setpagedevice\"\n"
           "*PageSize 2x1: \"<</PageSize[144 72]>>setpagedevice\"\n";
}

// The queue must have been added before, since `operator[]` would insert a nameless one.
void FakeCups::setPrinting(const QString& name, const QString& job, const QString& message) {
    const std::scoped_lock lock(m_mutex);
    FakeQueue& queue = m_queues[name.toLower()];
    // Uses the old `printing` to find the job that ends, so it has to come before the assignment
    // below. With "Desk-3" printing, an empty `job` takes "Desk-3" out of the line. A job that was
    // submitted earlier is not listed twice.
    if (job.isEmpty())
        queue.jobs.removeOne(queue.printing);
    else if (!queue.jobs.contains(job))
        queue.jobs += job;
    queue.printing = job;
    queue.stateMessage = message;
}

bool FakeCups::submit(const QString& name, const QString& job, bool startsAtOnce) {
    const std::scoped_lock lock(m_mutex);
    FakeQueue& queue = m_queues[name.toLower()];
    if (!queue.isAccepting)
        return false;
    // A held job is in both lists: `jobs` keeps its place in the line, `heldJobs` only marks it as
    // waiting.
    queue.jobs += job;
    if (queue.jobHoldDefault == "indefinite" && !startsAtOnce)
        queue.heldJobs += job;
    return true;
}

void FakeCups::onEachCommand(std::function<void(const QString& commandLine)> act) {
    const std::scoped_lock lock(m_mutex);
    m_onEachCommand = std::move(act);
}

// Replaces a queue whose name differs only in case. An empty PPD is announced as the state `none`,
// not as an empty file.
void FakeCups::add(const FakeQueue& queue) {
    const std::scoped_lock lock(m_mutex);
    m_queues.insert(queue.name.toLower(), queue);
    if (queue.ppd.isEmpty())
        m_printSystem.setQueuePPD(queue.name, QueuePPD::State::none);
    else
        m_printSystem.setQueuePPD(queue.name, queue.ppd);
}

void FakeCups::remove(const QString& name) {
    const std::scoped_lock lock(m_mutex);
    m_queues.remove(name.toLower());
    m_printSystem.setQueuePPD(name, QueuePPD::State::none);
    if (m_default == name)
        m_default.clear();
}

void FakeCups::setDefault(const QString& name) {
    const std::scoped_lock lock(m_mutex);
    m_default = name;
}

void FakeCups::setBuiltDriver(std::optional<QByteArray> ppd) {
    const std::scoped_lock lock(m_mutex);
    m_builtDriver = std::move(ppd);
}

void FakeCups::setRunning(bool isRunning) {
    const std::scoped_lock lock(m_mutex);
    m_isRunning = isRunning;
}

// Queues made from this file keep their PPD, because `define` copies the contents into the queue.
void FakeCups::uninstallVendorDriver(const QString& model) {
    QFile::remove(m_drivers.filePath(VendorDrivers::ppdFileName(model)));
}

// Sorted by lower-case name, but spelled as the queues were added.
QStringList FakeCups::names() const {
    const std::scoped_lock lock(m_mutex);
    QStringList list;
    for (const FakeQueue& queue : m_queues)
        list.append(queue.name);
    return list;
}

// A copy, so what a test holds does not change with later commands.
FakeQueue FakeCups::queue(const QString& name) const {
    const std::scoped_lock lock(m_mutex);
    return m_queues.value(name.toLower());
}

QString FakeCups::defaultQueue() const {
    const std::scoped_lock lock(m_mutex);
    return m_default;
}

ProcessResult FakeCups::run(const QString& tool, const QStringList& arguments) {
    const std::scoped_lock lock(m_mutex);
    // Comes before the check for a stopped scheduler, so the callback sees commands that then
    // fail, and whatever it changes already counts for this answer. It runs with the mutex held:
    // it may call this object from the same thread, but must not wait for another thread that
    // does.
    if (m_onEachCommand)
        m_onEachCommand((QStringList(tool) + arguments).join(u' '));
    if (!m_isRunning)
        return failure(tool, "Scheduler is not running.");
    if (tool == "lpstat")
        return lpstat(arguments);
    if (tool == "lpadmin" && arguments.value(0) == "-p")
        return define(arguments.value(1), arguments);

    // Only the exact form `lp -i <job> -H resume` is a release. The job leaves `heldJobs` and
    // stays in `jobs`.
    if (tool == "lp" && arguments.value(0) == "-i" && arguments.mid(2) == QStringList{"-H", "resume"}) {
        for (FakeQueue& queue : m_queues) {
            if (queue.heldJobs.removeOne(arguments.value(1)))
                return {};
        }
        // The message gives just the number after the last dash: "12" for "Velmora-7731R-12".
        return failure("lp", compose("Job #{} does not exist.", arguments.value(1).section(u'-', -1)));
    }
    // `value` yields an empty text when there are no arguments, where indexing would be out of
    // range.
    const QString operand = arguments.value(arguments.size() - 1);
    // The operand may be a job's id or a queue's name, which empties that queue's line. It is
    // handled before the lookup below, as a job's id is no queue and would be refused there.
    if (tool == "cancel") {
        for (FakeQueue& queue : m_queues)
            queue.jobs.removeIf([&](const QString& job) { return job == operand || queue.name == operand; });
        return {};
    }
    // Beyond this point the queue exists, so the `operator[]` below finds it and never inserts
    // one.
    if (!m_queues.contains(operand.toLower()))
        return unknownQueue(tool);
    if (arguments.contains("-x"))
        remove(operand);
    else if (arguments.contains("-d"))
        m_default = operand;
    else if (FakeQueue& queue = m_queues[operand.toLower()]; arguments.contains("--hold")) {
        queue.isHoldingNewJobs = true;
    } else if (arguments.contains("--release")) {
        queue.isHoldingNewJobs = false;
    } else if (tool == "cupsaccept" || tool == "cupsreject") {
        // Set first, because the default message on the next line depends on it: none after
        // accepting, "Rejecting Jobs" after a refusal without `-r`.
        queue.isAccepting = tool == "cupsaccept";
        queue.stateMessage = valueOf("-r", arguments).value_or(queue.isAccepting ? QString() : "Rejecting Jobs");
    } else if (tool == "cupsenable") {
        queue.isEnabled = true;
        queue.stateMessage.clear();
    } else {
        // `std::exchange` clears `printing` and tells whether a job was under way; the job itself
        // stays in `jobs`. While "Desk-3" prints, the message ends up empty whatever `-r` says. On
        // an idle queue `-r "No labels"` is kept, and without `-r` it reads "Paused".
        queue.isEnabled = false;
        // CUPS ends the job's backend, whose end takes the place of the reason.
        queue.stateMessage =
            std::exchange(queue.printing, {}).isEmpty() ? valueOf("-r", arguments).value_or("Paused") : QString();
    }
    return {};
}

ProcessResult FakeCups::lpstat(const QStringList& arguments) const {
    if (arguments.contains("-d"))
        return {.output = m_default.isEmpty() ? "no system default destination\n"
                                              : "system default destination: " + m_default.toUtf8() + '\n'};
    // A last argument without a dash names one queue; otherwise all queues are described.
    if (const QString name = arguments.value(arguments.size() - 1); !name.startsWith(u'-')) {
        if (!m_queues.contains(name.toLower()))
            return failure("lpstat", compose("Invalid destination name in list \"{}\".", name));
        return {.output = describe(queue(name), arguments).toUtf8()};
    }
    // Having no queues is an error, except when asking for jobs, where the answer is an empty text
    // and success.
    if (m_queues.isEmpty() && !arguments.contains("-o"))
        return failure("lpstat", "No destinations added.");
    QString text;
    for (const FakeQueue& queue : m_queues)
        text += describe(queue, arguments);
    return {.output = text.toUtf8()};
}

// Creates or changes a queue. It works on a copy that `add` stores at the end, so a PPD that can't
// be read leaves the existing queue as it was. A new queue starts disabled, with a device that
// discards its data, until `-E` and `-v` say otherwise.
ProcessResult FakeCups::define(const QString& name, const QStringList& arguments) {
    FakeQueue queue = m_queues.value(name.toLower(), {.name = name, .uri = "file:///dev/null", .isEnabled = false});
    if (const auto path = valueOf("-P", arguments)) {
        const auto ppd = Files::read(*path);
        if (!ppd)
            return failure("lpadmin", compose("Unable to open PPD \"{}\": No such file or directory", *path));
        queue.ppd = *ppd;
    }
    // Without a built driver the queue keeps the PPD it had, which is empty for a new one; `add`
    // then reports `none`.
    if (valueOf("-m", arguments) == "everywhere")
        queue.ppd = m_builtDriver.value_or(queue.ppd);
    // Follows the choice of the PPD, so that a page size given in the same command changes the new
    // one. "PageSize=" has nine characters, hence `mid(9)`: "PageSize=2x1" turns
    // "*DefaultPageSize: 4x6" into "*DefaultPageSize: 2x1". The pattern's dot stops at the end of
    // the line, so the following lines survive, and a PPD without that entry is unchanged.
    if (const QString option = valueOf("-o", arguments).value_or(QString());
        option.startsWith("job-hold-until-default="))
        queue.jobHoldDefault = option.section(u'=', 1);
    else if (option.startsWith("PageSize="))
        queue.ppd = QString::fromLatin1(queue.ppd)
                        .replace(QRegularExpression("DefaultPageSize:.*"), "DefaultPageSize: " + option.mid(9))
                        .toLatin1();
    // Options that are left out keep the queue's present values.
    queue.uri = valueOf("-v", arguments).value_or(queue.uri);
    queue.description = valueOf("-D", arguments).value_or(queue.description);
    queue.location = valueOf("-L", arguments).value_or(queue.location);
    // Without `-E` a stopped queue stays stopped and keeps its message.
    if (arguments.contains("-E")) {
        queue.isEnabled = true;
        queue.stateMessage.clear();
    }
    add(queue);
    return {};
}

}
