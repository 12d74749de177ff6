/// `link-probe <ip> <count>` asks a network printer for its configuration that many times, through the query gate but
/// without its cool-down, and prints how each exchange ended. Several at once show whether they take turns.
///
/// `link-probe <ip> print <seconds>` prints one label as the engine sends print data, under the printer's lock and
/// claim, with its lines spread over that many seconds: a computer that really prints for a while, so that the printer
/// says that it is at work all that time. It prints "delivered", or why not.
#include "core/Logger.h"
#include "core/Text.h"
#include "link/Links.h"

#include <QCoreApplication>

#include <iostream>

using namespace corvane;

namespace {

constexpr Duration linePace = 100ms;

int ask(Links& links, const QString& ip, qint64 count) {
    bool allAnswered = true;
    for (qint64 round = 0; round < count; ++round) {
        const auto result = links.query.exchange({.ip = ip,
                                                  .payload = PrinterTCPQuery::discoveryProbe,
                                                  .closingTag = "ALLCONFIG",
                                                  .note = "link-probe",
                                                  .cooldown = 0s});
        std::cout << toString(result.end).toStdString() << std::endl;
        allAnswered = allAnswered && result.end == PrinterTCPQuery::End::closingTag;
    }
    return allAnswered ? 0 : 1;
}

int print(Links& links, const QString& ip, qint64 seconds) {
    const QByteArray line = "BAR 10,10,40,40\r\n";
    const QByteArray label =
        "SIZE 2,1\r\nGAP 0.12,0\r\nCLS\r\n" + line.repeated(qsizetype(seconds * (1s / linePace))) + "PRINT 1\r\n";
    TCP9100::SendOptions options;
    options.transfer = {.chunkSize = line.size(), .interChunkDelay = linePace};
    options.sendBufferSize = 4096; // So that the lines leave as they are written.
    const TCP9100::SendResult result = links.tcp.send(ip, label, options);
    std::cout << (result.isDelivered() ? std::string("delivered") : result.error.toStdString()) << std::endl;
    return result.isDelivered() ? 0 : 1;
}

}

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool prints = arguments.value(2) == "print";
    const auto count = parseInteger(arguments.value(prints ? 3 : 2));
    if (!count) {
        std::cerr << "usage: link-probe <ip> <count> | link-probe <ip> print <seconds>\n";
        return 2;
    }

    const Paths paths = Paths::fromEnvironment();
    const Configuration configuration;
    SystemClock clock;
    UserDefaults defaults(paths.userDefaults);
    SystemProcessRunner processes;
    SystemLinks links({paths, configuration, clock, defaults, processes});

    const int status = prints ? print(links, arguments[1], *count) : ask(links, arguments[1], *count);
    Logger::flush();
    return status;
}
