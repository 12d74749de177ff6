/// A computer on the test LAN, with its own files, processes, D-Bus, Avahi and CUPS (see the script `test-host`).
/// Failures to build or change a host are thrown. Running programs is safe from any thread.
#pragma once

#include "core/Paths.h"
#include "test-host/Process.h"

#include <QMap>

#include <memory>

namespace corvane::testhost {

enum class Service { dbus, avahi, cups };

/// Variables to add to a program's environment.
using Variables = QMap<QString, QString>;

/// A program of this build, such as "corvane". They are on every host's PATH too.
[[nodiscard]] QString program(const QString& name);

/// A file in the build's `test-output/`, the one place that outlives the hosts: for screenshots and pictures.
[[nodiscard]] QString outputFile(const QString& name);

class Host {
public:
    /// The host that this process runs on: "host-a" at 10.77.0.100.
    [[nodiscard]] static Host& local();

    /// Starts another host, such as `Host other("host-b", "10.77.0.101")`.
    Host(QString name, QString address);
    ~Host();
    Q_DISABLE_COPY_MOVE(Host)

    [[nodiscard]] const QString& name() const { return m_name; }
    [[nodiscard]] const QString& address() const { return m_address; }
    [[nodiscard]] QString home() const;

    /// The folders of the product on that host, by paths that this process can use.
    [[nodiscard]] Paths paths() const;
    [[nodiscard]] QString cupsErrorLog() const;

    /// Starts a program as the ordinary user; a bare name is looked up, in the sbin folders too. On the local host it
    /// inherits this process's environment and with it the simulated USB bus; other hosts have no USB.
    [[nodiscard]] std::unique_ptr<Process> start(const QStringList& command, const Variables& variables = {}) const;

    /// The same, blocking until the program has ended.
    ProcessResult run(const QStringList& command, const Variables& variables = {}) const;
    ProcessResult runAsRoot(const QStringList& command) const;

    /// Writes a file as root, for this host only: a configuration, or a script in place of one of the system's tools.
    void installFile(const QString& path, const QByteArray& content, int mode = 0644) const;

    void stopService(Service service) const;
    void startService(Service service) const;

private:
    Host();

    [[nodiscard]] std::unique_ptr<Process> launch(QStringList command, const Variables& variables, bool asRoot) const;

    QString m_name;
    QString m_address;
    QString m_initProcess; // Empty for the local host.
};

/// Runs a command as root on `host`, and throws when it fails.
void administer(const Host& host, const QStringList& command);

}
