/// The printers that the engine serves at present. The tick replaces the list; any thread may read it.
#pragma once

#include "link/EngineTransport.h"
#include "link/EngineURI.h"

#include <QList>

#include <mutex>
#include <optional>

namespace corvane {

/// One served printer over one of its transports: what a CUPS queue, a share and a Bonjour service stand for.
struct ServedQueue {
    ServedPrinter printer;
    EngineTransport transport;

    /// "<serial>/<transport>": the key of its share setting and its language options.
    [[nodiscard]] QString key() const;
    [[nodiscard]] EngineURI uri() const { return {printer.serial, transport.key()}; }
    [[nodiscard]] int dpi() const;

    /// "Velmora 7731R"
    [[nodiscard]] QString makeAndModel() const { return "Velmora " + printer.model; }

    /// "Velmora 7731R 7731R00001E LAN"
    [[nodiscard]] QString displayName() const;

    /// The values of `urf-supported`, which the TXT record repeats.
    [[nodiscard]] QStringList urfCapabilities() const;
};

class ServedPrinters {
public:
    [[nodiscard]] QList<ServedPrinter> snapshot() const;
    void replace(QList<ServedPrinter> printers);

    /// Each printer with each of its kinds of transport, in order.
    [[nodiscard]] QList<ServedQueue> queues() const;

    /// The serial's letter case does not matter. A URI without a transport means the printer's first.
    [[nodiscard]] std::optional<ServedQueue> find(const EngineURI& uri) const;

private:
    mutable std::mutex m_mutex;
    QList<ServedPrinter> m_printers;
};

}
