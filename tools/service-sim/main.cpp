#include "service-sim/ServiceSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <iostream>

#include <unistd.h>

using namespace corvane::sim;

namespace {

constexpr char description[] = R"(Stands in for the maker's two web services, and prints what they receive.
Each line of standard input is one of:
  <code> active|ended|expired    what the support agent does with an access code
  {...}                          a frame for the Live Diagnostics socket)";

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void obey(ServiceSim& services, const QString& line) {
    if (line.startsWith(u'{'))
        services.sendText(line);
    else
        services.setAccessCodeStatus(line.section(u' ', 0, 0), line.section(u' ', 1));
}

int serve(const QCommandLineParser& options) {
    ServiceSim services(options.value("address"));
    if (options.isSet("package"))
        services.offerUpdate(options.value("package-version"), readFile(options.value("package")));
    writeFile("service-sim.conf", services.configurationText());
    writeFile("service-sim.crt", services.authority().certificate());
    std::cout << "On a test host, copy service-sim.conf to /etc/corvane/corvane.conf and service-sim.crt to "
              << qPrintable(services.authority().systemStorePath()) << std::endl;

    QFile input;
    input.open(STDIN_FILENO, QIODevice::ReadOnly | QIODevice::Unbuffered);
    QSocketNotifier typed(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&typed, &QSocketNotifier::activated, [&] {
        const QByteArray line = input.readLine();
        typed.setEnabled(!line.isEmpty());
        obey(services, QString::fromUtf8(line).trimmed());
    });

    qsizetype shownRequests = 0;
    qsizetype shownFrames = 0;
    QTimer printing;
    printing.callOnTimeout([&] {
        for (const HttpRequest& request : services.requests().sliced(shownRequests)) {
            std::cout << request.method.data() << ' ' << qPrintable(request.path + u' ' + request.query)
                      << request.body.data() << std::endl;
            ++shownRequests;
        }
        for (const QString& frame : services.frames().sliced(shownFrames)) {
            std::cout << qPrintable(frame) << std::endl;
            ++shownFrames;
        }
    });
    printing.start(100);
    return QCoreApplication::exec();
}

}

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    const QCoreApplication application(argc, argv);
    QCommandLineParser options;
    options.setApplicationDescription(description);
    options.addHelpOption();
    options.addOptions({{"address", "The IPv4 address to listen on.", "address", "127.0.0.1"},
                        {"package", "A package to sign and offer as an update.", "file"},
                        {"package-version", "The version that it is offered as.", "version", "99.0"}});
    options.process(application);
    try {
        return serve(options);
    } catch (const std::exception& error) {
        std::cerr << "service-sim: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
