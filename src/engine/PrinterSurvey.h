/// Finds out which printers can be reached, and how. It remembers earlier rounds, so that one missed probe or a short
/// restart does not drop a printer. Blocks: the tick runs it on a worker, one round at a time.
#pragma once

#include "core/Runtime.h"
#include "engine/PrinterSearch.h"
#include "link/EngineTransport.h"
#include "link/KnownPrinters.h"
#include "link/LookupSnapshot.h"

#include <QMap>

namespace corvane {

class Links;

class PrinterSurvey {
public:
    struct Findings {
        QList<ServedPrinter> served;
        QList<ServedPrinter> onUSBNow;        // Without those that are only given the benefit of the doubt.
        QStringList usbSeen;                  // Every device of the maker, genuine or not.
        QList<PrinterSearch::Wanted> missing; // Network printers that do not answer where they are looked for.
    };

    PrinterSurvey(Runtime runtime, Links& links, const PrinterSearch& search)
        : m_runtime(runtime), m_links(links), m_search(search) {}

    [[nodiscard]] Findings run();

private:
    struct USBPresence {
        PrinterInfo printer;
        int misses = 0;
    };

    struct Reachability {
        bool isServed = false;
        int misses = 0;
        std::optional<SteadyTime> probedAt;
    };

    void noteUSBPrinters(const QList<PrinterInfo>& attached);
    [[nodiscard]] QList<KnownNetwork> reachableNetworkPrinters(const QList<LookupRecord>& registry,
                                                               QList<PrinterSearch::Wanted>& missing);
    [[nodiscard]] QList<KnownBluetooth> bluetoothPrinters(const QList<LookupRecord>& registry) const;
    void probe(const QList<KnownNetwork>& candidates);
    [[nodiscard]] bool isProbeDue(const Reachability& address, std::optional<Duration> interval) const;

    Runtime m_runtime;
    Links& m_links;
    const PrinterSearch& m_search;
    QMap<QString, USBPresence> m_usb;        // By serial.
    QMap<QString, Reachability> m_addresses; // By IP address.
};

}
