/// `scripts/run --simulated`: the real application on a test host, among simulated printers of every kind.
/// `CORVANE_TEST_SHOWN_OUTPUT` names the build's `test-output` folder as the user sees it, outside the host, to tell
/// where the printed labels are, where to drop documents and how to print with `lp` from outside. (It is not an
/// argument, as the test host gives arguments in the build folder its own name for that folder.)
#include "core/Clock.h"
#include "core/Compose.h"
#include "core/Files.h"
#include "demo/CupsJobs.h"
#include "demo/DropFolder.h"
#include "demo/LabelSeries.h"
#include "demo/OwnHome.h"
#include "demo/UnsetWifiPrinter.h"
#include "ipp-client/IppRequest.h"
#include "printer-sim/LabelFolder.h"
#include "printer-sim/LanPort.h"
#include "printer-sim/SimulatedPrinter.h"
#include "printer-sim/UsbPort.h"
#include "printer-sim/bluez/SimulatedBlueZ.h"
#include "sample-label/SampleLabel.h"
#include "test-host/Host.h"
#include "test-host/Privileges.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

#include <csignal>
#include <iostream>

#include <poll.h>
#include <sys/un.h>
#include <unistd.h>

namespace corvane {

namespace {

volatile std::sig_atomic_t isInterrupted = 0;

/// A Bluetooth printer tells its address over USB, so those two start with the cable in, as they do on a desk.
struct Warehouse {
    Warehouse() {
        bluez.add(classic);
        bluez.add(lowEnergy);
    }

    /// Named by the queue and CUPS job that each came through. CUPS is asked only when a label has come.
    void saveNewLabels() {
        std::optional<QList<CupsJobs::QueueJob>> queues;
        const auto byQueue = [&](const sim::SimulatedPrinter& printer, const QString& address) {
            return [&, address](const sim::Label& label) {
                if (!queues)
                    queues = CupsJobs::queueJobs().value_or(QList<CupsJobs::QueueJob>());
                return labelNames
                    .of(*queues, {printer.serial(), address}, label.transport, sim::LabelFolder::byRoad(printer)(label))
                    .value_or(LabelSeries::Names::ofTool(printer.serial(), label));
            };
        };
        labels.saveNewLabels(usb, byQueue(usb, {}));
        labels.saveNewLabels(ethernet, byQueue(ethernet, ethernet.lan.address()));
        labels.saveNewLabels(classic, byQueue(classic, {}));
        labels.saveNewLabels(lowEnergy, byQueue(lowEnergy, {}));
        labels.saveNewLabels(wifi, byQueue(wifi, wifi.address()));
        labels.saveNewLabels(cabled, byQueue(cabled, cabledLan.address()));
    }

    sim::UsbPrinter usb;
    sim::NetworkPrinter ethernet{"10.77.0.2", sim::Identity::highResolution()};
    sim::UsbPrinter classic{sim::Identity::bluetoothClassic()};
    sim::UsbPrinter lowEnergy{sim::Identity::bluetoothLE()};
    /// The one on which the network set-up can be tried.
    UnsetWifiPrinter wifi;
    /// On USB and on the LAN by its cable, as the Ethernet set-up needs: that goes over USB.
    sim::UsbPrinter cabled{sim::Identity::ethernet(2)};
    sim::LanPort cabledLan{cabled, "10.77.0.4"};
    sim::SimulatedBlueZ bluez;
    sim::LabelFolder labels{testhost::outputFile("labels")};
    LabelSeries::Names labelNames;
};

/// The test host's CUPS answers on a socket in the build's folder too, which the user's own `lp` reaches with `-h`:
/// its own socket and port are in the host's namespaces, out of the user's sight.
const char cupsSocket[] = "cups.sock";

/// The longest path that a client can connect to: a longer one is cut short, and then names no socket.
constexpr qsizetype longestSocketPath = sizeof(sockaddr_un::sun_path) - 1;

void openCupsToOutside(const testhost::Host& host) {
    const QString socket = testhost::outputFile(cupsSocket);
    QFile::remove(socket); // An earlier run's, which ended with its host.
    const auto configuration = Files::read("/etc/cups/cupsd.conf");
    if (!configuration)
        throw std::runtime_error("could not read CUPS's configuration");
    host.installFile("/etc/cups/cupsd.conf", *configuration + "Listen " + socket.toUtf8() + "\n");
    host.stopService(testhost::Service::cups);
    host.startService(testhost::Service::cups);
}

/// A firmware image that the simulated printers take, and links to it and to the folders of the person who started
/// the run in the host's home folder, where the window's file choosers open: the host's home is a folder of its own,
/// and their home and the source tree are elsewhere on this machine's disk, at the paths that they have outside. The
/// host's home stays the host's (Corvane writes its settings there), so the run says where each link leads.
void offerFiles(const testhost::Host& host, const QString& outside) {
    const QString firmware = testhost::outputFile("firmware/simulated-printer-1.1.bin");
    QDir().mkpath(QFileInfo(firmware).path());
    if (!Files::writeAtomically(firmware, sim::firmwareImage("1.1")))
        throw std::runtime_error("could not write the simulated printers' firmware image");

    const QDir home(host.home());
    QFile::link(firmware, home.filePath(QFileInfo(firmware).fileName()));
    QStringList links{"test-output (" + outside + ")"};
    QFile::link(QFileInfo(testhost::outputFile("")).absolutePath(), home.filePath("test-output"));
    if (const QString source = outside.section("/build/", 0, 0); source != outside) {
        QFile::link(source, home.filePath("source tree"));
        links.append("source tree (" + source + ")");
    }
    if (const QString own = qEnvironmentVariable("CORVANE_TEST_USER_HOME"); !own.isEmpty()) {
        const QString link = home.filePath("your home");
        if (const auto readable = OwnHome::readablePath(own, home.filePath(".your home"))) {
            QFile::link(*readable, link);
            links.append("your home (" + own + ")");
        } else {
            std::cout << "Your home folder, " << qPrintable(own) << ", is closed to the simulation's user, so the "
                      << "file choosers do not reach it: copy what they are to open into " << qPrintable(outside) << "."
                      << std::endl;
        }
    }
    // The window names files by the paths that they have inside the host, which the user's own shell has not.
    std::cout << "A firmware image that the simulated printers take: " << qPrintable(outside)
              << "/firmware/simulated-printer-1.1.bin. The window's file choosers open at the simulation's home "
                 "folder, "
              << qPrintable(host.home()) << ", which is not on your disk: it holds that image and the links "
              << qPrintable(links.join(", ")) << "." << std::endl;
}

/// Nothing here opens a PDF, and the person who watches is outside: a document that Corvane opens for them to look at,
/// such as a sample label, is copied into test-output for them to open there. The host's user makes it so, as a desktop
/// does, by a desktop entry and the default that names it.
QString offerViewer(const testhost::Host& host) {
    const QString opened = testhost::outputFile("opened");
    QDir().mkpath(opened);
    const QDir home(host.home());
    const QString entry = "corvane-simulation-viewer.desktop";
    home.mkpath(".local/share/applications");
    home.mkpath(".config");
    const bool isWritten =
        Files::writeAtomically(home.filePath(".local/share/applications/" + entry),
                               compose("[Desktop Entry]\nType=Application\nName=Copy into test-output/opened\n"
                                       "MimeType=application/pdf;\nExec=cp -t {} %f\n",
                                       opened)
                                   .toUtf8()) &&
        Files::writeAtomically(home.filePath(".config/mimeapps.list"),
                               compose("[Default Applications]\napplication/pdf={}\n", entry).toUtf8());
    if (!isWritten)
        throw std::runtime_error("could not make the simulation's PDF viewer");
    return opened;
}

/// Tells, where the run was started, of each document that Corvane has just opened for the person to look at: the
/// window opens it as on a desk and says nothing more, so without this line a sample label seems to do nothing.
class OpenedDocuments {
public:
    /// What an earlier run opened stays in the folder, and is not news.
    OpenedDocuments(QString folder, QString shownFolder)
        : m_folder(std::move(folder)), m_shownFolder(std::move(shownFolder)) {
        std::ignore = newlyOpened();
    }

    void announceNew() {
        for (const QString& name : newlyOpened()) {
            std::cout << "Corvane opened " << qPrintable(name)
                      << " for you to look at: " << qPrintable(m_shownFolder + '/' + name) << std::endl;
        }
    }

private:
    [[nodiscard]] QStringList newlyOpened() {
        QStringList names;
        for (const QFileInfo& file : QDir(m_folder).entryInfoList(QDir::Files)) {
            // A second look at the same sample is copied over the first, so a document is new by its time too.
            QDateTime& seen = m_seen[file.fileName()];
            if (seen != file.lastModified())
                names.append(file.fileName());
            seen = file.lastModified();
        }
        return names;
    }

    QString m_folder;
    QString m_shownFolder;
    QHash<QString, QDateTime> m_seen;
};

/// Whether a line has come on standard input since the last look. Never blocks; an input that has ended gives none.
bool hasPressedEnter() {
    pollfd input{.fd = STDIN_FILENO, .events = POLLIN};
    if (::poll(&input, 1, 0) != 1 || !(input.revents & POLLIN))
        return false;
    std::string line;
    return static_cast<bool>(std::getline(std::cin, line));
}

bool isServed(const QString& queue) {
    try {
        return IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue).send().status() == IPP_STATUS_OK;
    } catch (const std::runtime_error&) {
        return false; // The engine is not up yet.
    }
}

bool printSample(const sim::SimulatedPrinter& printer, Clock& clock) {
    const QString queue = printer.serial() + "/usb";
    const QByteArray document = sample::ShippingLabel().as(sample::Format::pdf);
    for (const Deadline end(clock, 60s); !end.hasPassed() && !isInterrupted; clock.sleepFor(500ms)) {
        if (isServed(queue) && IppRequest(IPP_OP_PRINT_JOB, queue).document(document).send().status() == IPP_STATUS_OK)
            return printer.labelCount() > 0;
    }
    return false;
}

int run(const QString& outside) {
    const testhost::Host& host = testhost::Host::local();
    openCupsToOutside(host);
    Warehouse warehouse;
    offerFiles(host, outside);
    const sim::WifiNetwork network = UnsetWifiPrinter::network();
    std::cout << "Simulated: a USB, a network, a Bluetooth Classic and a Bluetooth LE printer, an Ethernet printer "
                 "that is on USB too, "
              << qPrintable(warehouse.cabled.serial())
              << ", on which the Ethernet set-up of its settings' Tools can be tried, and a Wi-Fi printer on USB that "
                 "awaits its network set-up (under Printers Needing Setup). Its set-up joins the simulated network \""
              << qPrintable(network.ssid) << "\" with the password \"" << qPrintable(network.password)
              << "\", and then Corvane finds the printer at " << UnsetWifiPrinter::lease << ".\n"
              << "Their labels, and what they print for a tool such as a configuration page or a calibration, appear "
                 "as pictures in "
              << qPrintable(outside)
              << "/labels, which is emptied at each start. The simulated printers have no fonts of their own: text "
                 "and barcodes that a job leaves to the printer, as typed into Raw Print, are not drawn, and the run "
                 "names them beside the picture."
              << std::endl;

    // The host's home folder ends with the run: Corvane's logs are kept beside the labels, where its background
    // processes, which inherit its environment, write theirs too.
    testhost::Variables variables{{"XDG_STATE_HOME", testhost::outputFile("logs")}};
    std::cout << "Corvane's logs are in " << qPrintable(outside) << "/logs/VelmoraInstaller, and stay there after the "
              << "run." << std::endl;

    const QString display = qEnvironmentVariable("CORVANE_TEST_DISPLAY");
    if (!display.isEmpty())
        variables.insert({{"DISPLAY", display}, {"XAUTHORITY", "/tmp/display.key"}});
    const QString openedFolder = offerViewer(host);
    const QString openedName = QFileInfo(openedFolder).fileName();
    OpenedDocuments opened(openedFolder, outside + '/' + openedName);
    std::cout << "A document that Corvane opens for you to look at, such as a sample label of Settings → Tools, is "
                 "copied into "
              << qPrintable(outside) << '/' << qPrintable(openedName) << ", as the run says when it comes."
              << std::endl;

    // The window tells how to resume a queue from a shell: from the person's own, this CUPS is the one on the socket.
    const QString shownSocket = outside + '/' + cupsSocket;
    const bool isSocketShown = shownSocket.toUtf8().size() <= longestSocketPath && QFileInfo::exists(shownSocket);
    if (isSocketShown)
        variables.insert("CUPS_SERVER", shownSocket);
    const QStringList command = display.isEmpty() ? QStringList{"corvane", "--print-engine"} : QStringList{"corvane"};
    auto corvane = host.start(command, variables);
    SystemClock clock;
    if (!printSample(warehouse.usb, clock)) {
        std::cerr << "The sample label was not printed. Corvane said:\n" << corvane->output().constData() << '\n';
        return EXIT_FAILURE;
    }
    // Sent straight to the engine, as no queue is made yet: it came through none.
    warehouse.labels.saveNewLabels(warehouse.usb, [](const sim::Label&) { return QString("sample-label"); });

    if (display.isEmpty()) {
        std::cout
            << "There is no display here, so only the print engine ran. Run this on a desktop to see the window.\n";
        return EXIT_SUCCESS;
    }
    std::cout << "Each print queue that Corvane makes gets a folder in " << qPrintable(outside)
              << "/print: a document dropped into one is printed on that queue through CUPS.\n"
              << "To print from your own shell, name the simulation's CUPS: lp -h \"" << qPrintable(shownSocket)
              << "\" -d QUEUE DOCUMENT\n"
              << "The same goes for CUPS's other tools, such as cupsenable -h \"" << qPrintable(shownSocket)
              << "\" QUEUE, which resumes a paused queue.\n";
    if (shownSocket.toUtf8().size() > longestSocketPath) {
        std::cout << "That path is longer than the " << longestSocketPath
                  << " bytes that lp can name, and lp would then say that the queue does not exist: make a shorter "
                     "link to it, such as ln -s \""
                  << qPrintable(shownSocket) << "\" ~/cups.sock, and name that.\n";
    }
    std::cout << "Press Ctrl+C here to end." << std::endl;
    DropFolder documents(testhost::outputFile("print"), outside + "/print", host, clock);
    std::optional<ProcessResult> window;
    bool hasFailed = false;
    for (int round = 0; !isInterrupted; clock.sleepFor(200ms), ++round) {
        if (round % 5 == 0)
            documents.serve();
        warehouse.saveNewLabels();
        opened.announceNew();
        if (!window && !corvane->isRunning()) {
            window = corvane->wait();
            hasFailed = hasFailed || !window->succeeded();
            if (!window->succeeded())
                std::cerr << "Corvane's window ended with status " << window->exitCode << ". It said:\n"
                          << corvane->output().constData() << '\n';
            std::cout << "Corvane's window is closed. Its print engine and Bluetooth agent, CUPS and the simulated "
                         "printers go on, as they would on a desk: print as above. Press Enter here to open the "
                         "window again, as it was left, or Ctrl+C to end them all."
                      << std::endl;
        }
        // A line typed while the window is open is dropped, so that it does not reopen the window once closed.
        if (hasPressedEnter() && window) {
            corvane = host.start(command, variables);
            window.reset();
            std::cout << "Corvane's window opens again." << std::endl;
        }
    }
    documents.end();
    return hasFailed ? EXIT_FAILURE : EXIT_SUCCESS;
}

}

}

int main(int argc, char** argv) {
    corvane::testhost::enterTestHost(argv);
    corvane::sim::OffscreenArguments arguments(argc, argv);
    const QGuiApplication application(arguments.count(), arguments.values());
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGINT, [](int) { corvane::isInterrupted = 1; });
    return corvane::run(qEnvironmentVariable("CORVANE_TEST_SHOWN_OUTPUT", "the build's test-output"));
}
