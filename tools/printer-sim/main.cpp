/// Serves the simulated printers named on the command line until it is interrupted, and saves what they print.
#include "printer-sim/LabelFolder.h"
#include "printer-sim/TcpPort.h"
#include "printer-sim/UsbPort.h"
#include "printer-sim/net/BonjourPort.h"
#include "printer-sim/net/DiscoveryPort.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <csignal>
#include <iostream>
#include <list>
#include <map>

namespace corvane::sim {

namespace {

// The model must match exactly, case included. An unknown one throws, which main turns into exit
// code 1.
Identity identityOf(const QString& model, int unit) {
    static const std::map<QString, Identity (*)(int)> makers{
        {"7731R", Identity::ethernet},     {"7731W", Identity::wifi},           {"7731M", Identity::bluetoothClassic},
        {"7731HG", Identity::bluetoothLE}, {"9902F", Identity::highResolution},
    };
    const auto maker = makers.find(model);
    if (maker == makers.end())
        throw std::invalid_argument("no such model: " + model.toStdString());
    return maker->second(unit);
}

// One printer with the ports it is reached through: USB alone, or TCP, discovery and, if asked
// for, Bonjour on one address. The printer is declared first because the discovery port keeps a
// reference to it: members are destroyed in reverse order, so the printer outlives its ports.
class ServedPrinter {
public:
    /// `name` is "MODEL@PLACE".
    ServedPrinter(const QString& name, int unit, bool announces)
        : m_printer(identityOf(name.section('@', 0, 0), unit)) {
        const QString place = name.section('@', 1);
        if (place == "usb")
            m_usb.emplace(m_printer);
        else
            joinNetwork(place, announces);
        std::cout << qPrintable(m_printer.serial() + ": at " + place) << std::endl;
    }

    [[nodiscard]] const SimulatedPrinter& printer() const { return m_printer; }

private:
    void joinNetwork(const QString& address, bool announces) {
        // Both interfaces get the address as their lease, whichever of them the model uses. Wi-Fi
        // takes the credentials of the first network in range, so that list must not be empty.
        m_printer.change([&](PrinterState& state) {
            state.ethernet.lease = state.wifi.addressing.lease = address;
            state.wifi.credentials = state.wifi.inRange.first();
            state.wifi.reset();
        });
        m_tcp.emplace(m_printer, Endpoint{.address = address});
        m_discovery.emplace(m_printer, m_printer.identity().networkInterface(), address);
        if (announces)
            m_bonjour.emplace(m_printer.identity(), address);
    }

    SimulatedPrinter m_printer;
    std::optional<UsbPort> m_usb;
    std::optional<TcpPort> m_tcp;
    std::optional<DiscoveryPort> m_discovery;
    std::optional<BonjourPort> m_bonjour;
};

void serve(const QStringList& names, LabelFolder folder, bool announces) {
    // Blocked before the ports' threads start, so that only the wait below takes them.
    sigset_t endings;
    sigemptyset(&endings);
    sigaddset(&endings, SIGINT);
    sigaddset(&endings, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &endings, nullptr);

    // A list builds each printer in place and does not move it when more are added, so references
    // to it stay valid. Units count from 1: the size is read before the printer is added.
    std::list<ServedPrinter> printers;
    for (const QString& name : names)
        printers.emplace_back(name, int(printers.size()) + 1, announces);
    if (qEnvironmentVariableIsSet("UMOCKDEV_DIR"))
        std::cout << "UMOCKDEV_DIR=" << qgetenv("UMOCKDEV_DIR").constData() << std::endl;

    constexpr timespec pause{.tv_nsec = 100'000'000};
    for (bool hasEnded = false; !hasEnded;) {
        // Gives the signal's number, or -1 after 100 ms without one. The labels are saved after
        // the wait in either case, so one last pass follows the signal.
        hasEnded = sigtimedwait(&endings, nullptr, &pause) > 0;
        for (const ServedPrinter& served : printers)
            folder.saveNewLabels(served.printer());
    }
}

}

}

int main(int argc, char** argv) {
    // Declared before the application, which goes on referring to the argument count and values
    // for as long as it lives.
    corvane::sim::OffscreenArguments arguments(argc, argv);
    const QGuiApplication application(arguments.count(), arguments.values());
    const QCommandLineOption labels("labels", "Where to save the labels as PNG files.", "folder", "labels");
    const QCommandLineOption bonjour("bonjour", "Announce the network printers over Bonjour.");
    QCommandLineParser parser;
    parser.setApplicationDescription("Simulated label printers.");
    parser.addHelpOption();
    parser.addOptions({labels, bonjour});
    parser.addPositionalArgument("MODEL@PLACE",
                                 "MODEL is 7731R, 7731W, 7731M, 7731HG or 9902F. PLACE is an IPv4 address of this "
                                 "computer, or \"usb\", which needs umockdev's preload library.",
                                 "MODEL@PLACE...");
    parser.process(application);
    // Showing the help ends the process with code 2, so serve gets at least one name.
    if (parser.positionalArguments().isEmpty())
        parser.showHelp(2);

    // An unknown model or an address that cannot be opened throws out of serve; the printers
    // already started are destroyed on the way here.
    try {
        corvane::sim::serve(parser.positionalArguments(), corvane::sim::LabelFolder(parser.value(labels)),
                            parser.isSet(bonjour));
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "printer-sim: " << error.what() << '\n';
        return 1;
    }
}
