/*
 * Runs commands on the local host or on another one, and creates and removes the others by running
 * the `test-host` script as root on the local host. Every command passes through launch(), which
 * wraps it for the host and user it is meant for. An empty m_initProcess marks the local host, and
 * both launch() and the destructor decide by it.
 */
#include "test-host/Host.h"

#include "core/Compose.h"
#include "core/EnumNames.h"
#include "core/Files.h"

#include <stdexcept>

namespace corvane::testhost {

namespace {

constexpr EnumName<Service> serviceNames[] = {
    {Service::dbus, "dbus"}, {Service::avahi, "avahi"}, {Service::cups, "cups"}};

QString folderOf(const QString& host) {
    return "/mnt/hosts/" + host;
}

// Turns a bare name into its /usr/sbin path if this process sees such a file there. Any other
// name, or one with a slash, stays as it is.
QString locate(const QString& name) {
    const QString inSbin = "/usr/sbin/" + name;
    return !name.contains(u'/') && QFile::exists(inSbin) ? inSbin : name;
}

}

QString program(const QString& name) {
    return "/mnt/build/bin/" + name;
}

QString outputFile(const QString& name) {
    return "/mnt/build/test-output/" + name;
}

void administer(const Host& host, const QStringList& command) {
    if (const ProcessResult result = host.runAsRoot(command); !result.succeeded())
        throw std::runtime_error(compose("`{}` failed: {}", command.join(u' '), result.text()).toStdString());
}

Host& Host::local() {
    static Host host;
    return host;
}

Host::Host() : m_name("host-a"), m_address("10.77.0.100") {
    if (!qEnvironmentVariableIsSet("CORVANE_TEST_HOST"))
        throw std::logic_error("this process is not on a test host");
}

Host::Host(QString name, QString address) : m_name(std::move(name)), m_address(std::move(address)) {
    // The host must exist before its init file can be read. Calling local() here also completes
    // the local host first, so that a Host with static storage is destroyed before the local one
    // that its destructor uses.
    administer(local(), {"test-host", "add-host", m_name, m_address});
    m_initProcess = QString::fromLatin1(Files::read(folderOf(m_name) + "/init").value().trimmed());
}

Host::~Host() {
    if (!m_initProcess.isEmpty())
        local().runAsRoot({"test-host", "remove", m_name});
}

QString Host::home() const {
    return folderOf(m_name) + "/home";
}

Paths Host::paths() const {
    return Paths::of(home(), folderOf(m_name) + "/shared");
}

QString Host::cupsErrorLog() const {
    return folderOf(m_name) + "/cups-logs/error_log";
}

std::unique_ptr<Process> Host::launch(QStringList command, const Variables& variables, bool asRoot) const {
    const bool isRemote = !m_initProcess.isEmpty();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", asRoot ? "/root" : home());
    if (isRemote || asRoot) {
        environment.remove("LD_PRELOAD");
        environment.remove("UMOCKDEV_DIR");
    }
    // Inserted last, so the caller's values win over HOME and over the removals above.
    for (const auto& [name, value] : variables.asKeyValueRange())
        environment.insert(name, value);

    command.first() = locate(command.first());
    // The wrappers are prepended from the inside out: `ls` for the ordinary user of another host
    // ends up as nsenter … setpriv … ls. Entering the namespaces takes root, which is why a remote
    // launch asks for root even when asRoot is false; setpriv then gives it up inside.
    if (isRemote && !asRoot)
        command = QStringList{"setpriv", "--reuid=tester", "--regid=tester", "--init-groups"} + command;
    if (isRemote)
        command = QStringList{"nsenter", "--target", m_initProcess, "--mount", "--net", "--pid", "--uts"} + command;
    return std::make_unique<Process>(Process::Launch{command, environment, isRemote || asRoot, isRemote});
}

std::unique_ptr<Process> Host::start(const QStringList& command, const Variables& variables) const {
    return launch(command, variables, false);
}

ProcessResult Host::run(const QStringList& command, const Variables& variables) const {
    return start(command, variables)->wait();
}

ProcessResult Host::runAsRoot(const QStringList& command) const {
    return launch(command, {}, true)->wait();
}

void Host::installFile(const QString& path, const QByteArray& content, int mode) const {
    QTemporaryFile source;
    if (!source.open() || !Files::writeAll(source.handle(), content))
        throw std::runtime_error("could not write a temporary file");
    // The mode goes out in octal digits, so 0644 is passed as "644". The temporary file lasts
    // until this function returns, and administer() waits for the copy.
    administer(*this, {"install", "-D", "-m", QString::number(mode, 8), source.fileName(), path});
}

void Host::stopService(Service service) const {
    administer(*this, {"test-host", "stop", nameIn(serviceNames, service)});
}

void Host::startService(Service service) const {
    administer(*this, {"test-host", "start", nameIn(serviceNames, service)});
}

}
