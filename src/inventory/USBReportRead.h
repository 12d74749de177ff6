/// Reads a USB printer's configuration report in the background. When CUPS's own backend holds the printer, it takes
/// the printer's queue out of the way, tries once more and puts the queue back as it was. Blocks: for workers.
#pragma once

#include "inventory/InventoryContext.h"

namespace corvane {

class USBReportRead {
public:
    explicit USBReportRead(InventoryContext context) : m_context(context) {}

    /// Without a queue's name there is no second try.
    [[nodiscard]] std::optional<QString> sendAllConfigUSB(const QString& serial, const QString& command,
                                                          const QString& queueName) const;

private:
    [[nodiscard]] std::optional<QString> recover(const PrinterInfo& printer, const QByteArray& request,
                                                 const QString& queue) const;
    [[nodiscard]] std::optional<QString> retry(const PrinterInfo& printer, const QByteArray& request) const;
    [[nodiscard]] bool restoreURI(const QString& queue, const QString& uri) const;
    void reenable(const QString& queue) const;
    void logStep(const QString& step, const CommandResult& result) const;
    void log(const QString& message) const { m_context.queues.log.log(message); }

    InventoryContext m_context;
};

}
