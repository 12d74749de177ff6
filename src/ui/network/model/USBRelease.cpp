#include "ui/network/model/USBRelease.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "core/Workers.h"
#include "installer/DriverInstaller.h"
#include "platform/SystemWords.h"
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

    const USBReleaseLogWords& words = SystemWords::here().usbRelease;
    QStringList lines;
    for (const CupsQueue& queue : queues.value_or(QueueList())) {
        if (queue.uri.contains("usb://", Qt::CaseInsensitive) &&
            containsNonEmpty(queue.line(), context.serial(), Qt::CaseInsensitive))
            lines += words.queueFreed(queue.name);
    }

    const BackendRelease release = co_await endBackend(context);
    lines += release.pattern.isEmpty() ? QString(words.noSerial)
                                       : words.backendEnded(release.pattern, release.exitCode, release.output);
    co_await context.delay(300ms);
    co_return lines;
}

QCoro::Task<> releaseUSBBackend(SetupContext context, SetupLog log) {
    const PrinterLookupEntry entry =
        context.services.lookupTable.find(context.serial(), "USB").value_or(PrinterLookupEntry());
    const USBReleaseLogWords& words = SystemWords::here().usbRelease;
    log(words.listedQueue(entry.printerName, entry.deviceURI));
    if (entry.printerName.isEmpty()) {
        log(words.noListedQueue);
        co_await context.delay(500ms);
        co_return;
    }

    log(words.releasing(entry.printerName));
    co_await endBackend(context);
    log(words.releaseWait);
    co_await context.delay(1500ms);
}

}
