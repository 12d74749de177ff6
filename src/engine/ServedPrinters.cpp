/*
 * Derives the engine's served queues from one mutex-guarded printer list, which readers copy and
 * then walk without the lock, so that a replacement meanwhile does not disturb them.
 */
#include "engine/ServedPrinters.h"

#include "core/Compose.h"
#include "label/PrinterResolution.h"
#include "queues/EngineServing.h"

namespace corvane {

QString ServedQueue::key() const {
    return queueKey(printer.serial, transport.key());
}

int ServedQueue::dpi() const {
    return PrinterResolution::dpi(printer.model);
}

QString ServedQueue::displayName() const {
    return compose("{} {} {}", makeAndModel(), printer.serial, transport.key().toUpper());
}

QStringList ServedQueue::urfCapabilities() const {
    // The last value follows the model's resolution: 300 dpi gives "RS300".
    return {"V1.4", "CP1", "PQ4", "W8", compose("RS{}", dpi())};
}

QList<ServedPrinter> ServedPrinters::snapshot() const {
    const std::scoped_lock lock(m_mutex);
    return m_printers;
}

void ServedPrinters::replace(QList<ServedPrinter> printers) {
    const std::scoped_lock lock(m_mutex);
    m_printers = std::move(printers);
}

QList<ServedQueue> ServedPrinters::queues() const {
    QList<ServedQueue> queues;
    // `snapshot()` takes the mutex, which is not recursive, so no caller may hold it here.
    for (const ServedPrinter& printer : snapshot()) {
        for (const EngineTransport& transport : printer.transports) {
            if (printer.transport(transport.key()) == transport) // A second network address is no second queue.
                queues.append({printer, transport});
        }
    }
    return queues;
}

std::optional<ServedQueue> ServedPrinters::find(const EngineURI& uri) const {
    for (const ServedQueue& queue : queues()) {
        // The transport, unlike the serial, must match in letter case too: "LAN" does not find the
        // key "lan". Without one, the printer's first queue in list order is taken.
        if (queue.printer.serial.compare(uri.serial, Qt::CaseInsensitive) == 0 &&
            (uri.transport.isEmpty() || uri.transport == queue.transport.key()))
            return queue;
    }
    return std::nullopt;
}

}
