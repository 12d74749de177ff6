/// A CUPS that remembers: it answers `lpstat`, `lpadmin`, `lpoptions`, `cupsenable`, `cupsdisable`, `cupsaccept`,
/// `cupsreject`, `cancel` and the
/// release of a job by `lp` as the real tools do, and serves its queues' PPDs and default holds through the print
/// system. The maker's five drivers are installed. Usable from any thread. To make one command fail, add a rule to the
/// runner: `tools.on("lpadmin -x", "busy", 1)`.
#pragma once

#include "kit/ScriptedRunner.h"
#include "platform/fakes/FakePrintSystem.h"

#include <QMap>
#include <QTemporaryDir>

#include <mutex>
#include <optional>

namespace corvane::test {

struct FakeQueue {
    QString name;
    QString uri;
    QString description;
    QString location;
    QByteArray ppd;
    bool isEnabled = true;
    QString stateMessage; // As CUPS keeps it: the reason for a stop, "Paused" when none was given.
    QStringList jobs;     // Ids such as "Velmora-7731R-12".
    QString printing;     // The one of `jobs` under way. A stop puts it back and clears the state message.
    bool isHoldingNewJobs = false;
    bool isAccepting = true;
    QString jobHoldDefault = "no-hold"; // New jobs come held when it is "indefinite".
    QStringList heldJobs;               // Those of `jobs` that wait until they are released.
};

class FakeCups {
public:
    FakeCups(ScriptedRunner& tools, FakePrintSystem& printSystem);

    /// The maker's driver, and what CUPS builds for `-m everywhere`: "4x6" by default, and "2x1".
    [[nodiscard]] static QByteArray vendorPPD();
    [[nodiscard]] static QByteArray driverlessPPD();

    void add(const FakeQueue& queue);
    void addVendorQueue(const QString& name, const QString& uri) {
        add({.name = name, .uri = uri, .ppd = vendorPPD()});
    }
    void remove(const QString& name);
    /// Starts or, with none, ends one of its jobs; the backend shows `message` meanwhile.
    void setPrinting(const QString& name, const QString& job, const QString& message = {});
    void setDefault(const QString& name);
    /// A job that comes into its line, held as its default says unless it asks to start at once, and starts only when
    /// asked to by `setPrinting`. False when the queue refuses new jobs.
    bool submit(const QString& name, const QString& job, bool startsAtOnce = false);
    /// Called with each command line before it is answered, for a test to act at that moment.
    void onEachCommand(std::function<void(const QString& commandLine)> act);

    /// What `-m everywhere` yields from now on. With nothing, `lpadmin` succeeds and no driver ever appears.
    void setBuiltDriver(std::optional<QByteArray> ppd);
    /// While it is not, every tool fails.
    void setRunning(bool isRunning);
    void uninstallVendorDriver(const QString& model);

    [[nodiscard]] QStringList names() const;
    /// Has no name when there is no such queue.
    [[nodiscard]] FakeQueue queue(const QString& name) const;
    [[nodiscard]] QString uri(const QString& name) const { return queue(name).uri; }
    [[nodiscard]] QString defaultQueue() const;

private:
    ProcessResult run(const QString& tool, const QStringList& arguments);
    ProcessResult lpstat(const QStringList& arguments) const;
    ProcessResult define(const QString& name, const QStringList& arguments);

    FakePrintSystem& m_printSystem;
    QTemporaryDir m_drivers;

    mutable std::recursive_mutex m_mutex;
    QMap<QString, FakeQueue> m_queues; // By lower-case name, which is CUPS's order too.
    QString m_default;
    std::optional<QByteArray> m_builtDriver = driverlessPPD();
    bool m_isRunning = true;
    std::function<void(const QString&)> m_onEachCommand;
};

}
