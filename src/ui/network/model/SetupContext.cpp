#include "ui/network/model/SetupContext.h"

#include "core/Text.h"
#include "installer/DriverInstaller.h"
#include "printer/PrinterManager.h"

namespace corvane {

QCoro::Task<PrinterEnvelope::SendResult> SetupContext::send(const CommandBatch& batch) const {
    return services.printerManager.sendEnveloped(serial(), batch.tag, batch.text(), batch.timeout);
}

QCoro::Task<> SetupContext::delay(Duration duration) const {
    return services.runtime.clock.delay(duration);
}

bool SetupContext::isFromAnotherPrinter(const PrinterEnvelope::SendResult& reply) const {
    if (reply.ok)
        return false;
    const QString echoed =
        reply.returnedSerial.isEmpty() ? PrinterEnvelope::echoedSerial(reply.raw) : reply.returnedSerial;
    return !echoed.isEmpty() && !serialsMatch(echoed, serial().trimmed());
}

void SetupContext::markUnresponsive() const {
    services.installer.state.markPrinterUnresponsive({serial(), printer.model, "USB"});
}

}
