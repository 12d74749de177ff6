#include "ui/network/model/USBRelease.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "core/Workers.h"
#include "installer/DriverInstaller.h"
#include "registry/PrinterLookupTable.h"

namespace corvane::USBRelease {

namespace {

QCoro::Task<BackendRelease> endBackend(const SetupContext& context) {
    return onWorker([context] { return context.services.platform.printSystem.endUSBBackend(context.serial()); });
}

}

QCoro::Task<QStringList> killUSBQueues(SetupContext context) {
    const std::optional<QueueList> queues =
        co_await onWorker([&] { return context.services.installer.queues.cups.tools.listQueues(); });

    QStringList lines;
    for (const CupsQueue& queue : queues.value_or(QueueList())) {
        if (queue.uri.contains("usb://", Qt::CaseInsensitive) &&
            containsNonEmpty(queue.line(), context.serial(), Qt::CaseInsensitive))
            lines += compose("  release: queue '{}' will be freed via pkill (no admin auth)", queue.name);
    }

    const BackendRelease release = co_await endBackend(context);
    lines += release.pattern.isEmpty()
                 ? QString("  release: no serial number — no backend ended")
                 : compose("  release: pkill -f '{}' exit={} {}", release.pattern, release.exitCode, release.output);
    co_await context.delay(300ms);
    co_return lines;
}

QCoro::Task<> releaseUSBBackend(SetupContext context, SetupLog log) {
    const PrinterLookupEntry entry =
        context.services.lookupTable.find(context.serial(), "USB").value_or(PrinterLookupEntry());
    log(compose("USB entry from lookup — queue:'{}' uri:'{}'", entry.printerName, entry.deviceURI));
    if (entry.printerName.isEmpty()) {
        log("No USB queue in lookup table — skipping lock release");
        co_await context.delay(500ms);
        co_return;
    }

    log(compose("Releasing USB backend for '{}' via pkill (no admin auth)", entry.printerName));
    co_await endBackend(context);
    log("pkill sent — sleeping 1.5s for backend to fully exit");
    co_await context.delay(1500ms);
}

}
