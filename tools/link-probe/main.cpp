/// `link-probe <ip> <count>` asks a network printer for its configuration that many times, through the query gate but
/// without its cool-down, and prints how each exchange ended. Several at once show whether they take turns.
#include "core/Logger.h"
#include "core/Text.h"
#include "link/Links.h"

#include <QCoreApplication>

#include <iostream>

using namespace corvane;

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const auto count = parseInteger(arguments.value(2));
    if (!count) {
        std::cerr << "usage: link-probe <ip> <count>\n";
        return 2;
    }

    const Paths paths = Paths::fromEnvironment();
    const Configuration configuration;
    SystemClock clock;
    UserDefaults defaults(paths.userDefaults);
    SystemProcessRunner processes;
    SystemLinks links({paths, configuration, clock, defaults, processes});

    bool allAnswered = true;
    for (qint64 round = 0; round < *count; ++round) {
        const auto result = links.query.exchange({.ip = arguments[1],
                                                  .payload = PrinterTCPQuery::discoveryProbe,
                                                  .closingTag = "ALLCONFIG",
                                                  .note = "link-probe",
                                                  .cooldown = 0s});
        std::cout << toString(result.end).toStdString() << std::endl;
        allAnswered = allAnswered && result.end == PrinterTCPQuery::End::closingTag;
    }
    Logger::flush();
    return allAnswered ? 0 : 1;
}
