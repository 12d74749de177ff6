#include "filter-sweep/Agreement.h"

#include "filter-sweep/StreamMaker.h"
#include "printer-sim/SimulatedPrinter.h"
#include "share/DeniedCommands.h"
#include "share/RawCommandFilter.h"

#include <set>

namespace corvane::sweep {

namespace {

const QByteArray parserReset = "\x1b!exit\r\n";
const QByteArray keptGraphic = "R:KEEP.GRF";

/// What the printer had before, other than the factory's: so that a reset to it shows too.
void prime(sim::SimulatedPrinter& printer) {
    printer.change([](sim::PrinterState& state) {
        sim::Settings& settings = state.settings;
        settings.postPrint = sim::PostPrint::cut;
        settings.country = "044";
        settings.feedLimitDots = 1000;
        settings.ribbon = true;
        settings.headSensor = false;
        settings.reprint = false;
        settings.gapIntensity = 3;
        settings.blackMarkIntensity = 3;
        settings.continuousIntensity = 3;
        state.ethernet.dhcp = false;
        state.ethernet.staticAddress = "10.1.1.5";
    });
    std::ignore = printer.exchange("~DG" + keptGraphic + ",2,1,FFFF\r\n");
    printer.forget();
}

/// The settings that a label program may set for itself, as every one does, and the next sets anew.
sim::Settings beyondTheLabel(sim::Settings settings) {
    const sim::Settings factory;
    settings.speed = factory.speed;
    settings.density = factory.density;
    settings.direction = factory.direction;
    settings.mirror = factory.mirror;
    settings.codePage = factory.codePage;
    settings.sensor = factory.sensor;
    settings.paperInches = factory.paperInches;
    settings.gapInches = factory.gapInches;
    settings.gapOffsetInches = factory.gapOffsetInches;
    settings.blackMarkInches = factory.blackMarkInches;
    settings.blackMarkOffsetInches = factory.blackMarkOffsetInches;
    settings.reference = factory.reference;
    settings.shift = factory.shift;
    settings.offsetDots = factory.offsetDots;
    return settings;
}

/// The name under which the table of denied commands would know a command that the printer obeyed.
bool isDenied(const QByteArray& command) {
    static const auto names = [] {
        std::set<QByteArray> all;
        for (const RawCommandFilter::DeniedCommand& denied : RawCommandFilter::deniedCommands())
            all.insert(QByteArray(denied.spelling.data(), qsizetype(denied.spelling.size())));
        return all;
    }();
    if (command == "\x1b!exit")
        return false;
    if (command.startsWith('^') || command.startsWith('~') || command.startsWith('\x1b'))
        return names.contains(command.left(3).toUpper()) || names.contains(command.left(2).toUpper()) ||
               names.contains(command.left(1));
    qsizetype end = 0;
    while (end < command.size() && !QByteArrayView(" =\"").contains(command[end]))
        ++end;
    return names.contains(command.left(end).toUpper());
}

/// A printer with every network that a neighbour could set up.
sim::Identity everyNetwork() {
    sim::Identity identity = sim::Identity::ethernet();
    identity.wifiMac = sim::Identity::wifi().wifiMac;
    return identity;
}

}

QString effectsOf(const QByteArrayList& jobs) {
    sim::SimulatedPrinter printer(everyNetwork());
    prime(printer);
    const sim::PrinterState before = printer.state();
    QByteArray replies;
    for (const QByteArray& job : jobs)
        replies += printer.exchange(parserReset + job);
    const sim::PrinterState after = printer.state();

    QStringList effects;
    const auto note = [&](bool happened, const QString& what) {
        if (happened)
            effects.append(what);
    };
    note(beyondTheLabel(after.settings) != beyondTheLabel(before.settings), "changed a setting");
    note(after.ethernet.dhcp != before.ethernet.dhcp || after.ethernet.address() != before.ethernet.address() ||
             after.ethernet.mask != before.ethernet.mask || after.ethernet.gateway != before.ethernet.gateway,
         "changed the Ethernet set-up");
    note(after.wifi.credentials != before.wifi.credentials ||
             after.wifi.addressing.dhcp != before.wifi.addressing.dhcp ||
             after.wifi.addressing.staticAddress != before.wifi.addressing.staticAddress,
         "changed the Wi-Fi set-up");
    note(after.firmware != before.firmware || !printer.firmwareImages().isEmpty(), "took a firmware image");
    note(after.restarts != before.restarts, "restarted");
    note(!printer.sheets().isEmpty(), "ran a tool");
    note(printer.storedGraphics() != QByteArrayList{keptGraphic}, "stored or deleted a file");
    note(!replies.isEmpty(), "replied " + QString::fromLatin1(replies.left(40).toPercentEncoding()));
    for (const QByteArray& command : printer.commands())
        note(isDenied(command), "obeyed " + QString::fromLatin1(command.left(40).toPercentEncoding()));
    return effects.join("; ");
}

Tally sweep(quint32 seed, int streams) {
    StreamMaker maker(seed);
    Tally tally;
    const auto tryJobs = [&](const QByteArrayList& jobs) {
        ++tally.streams;
        if (!std::ranges::all_of(jobs, [](const QByteArray& job) { return !RawCommandFilter::check(job); }))
            return;
        ++tally.passed;
        if (const QString effects = effectsOf(jobs); !effects.isEmpty()) {
            QByteArrayList shown;
            for (const QByteArray& job : jobs)
                shown.append(job.toPercentEncoding(" ,^~\"=:"));
            tally.disagreements.append(shown.join(" | "));
            tally.effects.append(effects);
        }
    };
    for (int index = 0; index < streams; ++index) {
        tryJobs({maker.stream()});
        const auto [first, second] = maker.twoJobs();
        tryJobs({first, second});
    }
    return tally;
}

}
