/// Shows support what the user sees: the printer lists and the open windows, each as a log record whose message is
/// JSON. All are written when this object is made, and each again when it changes, until the object ends. Main thread
/// only.
#pragma once

#include "core/Clock.h"
#include "support/MirroredStates.h"
#include "support/SupportServices.h"

#include <list>

namespace corvane {

class RemoteConsent;

class SupportSnapshots : public QObject {
public:
    SupportSnapshots(SupportServices services, const RemoteConsent& consent);

private:
    /// Calls `action` once a burst of signals has been over for `quietPeriod`.
    template <typename Source, typename Signal>
    void watch(const Source& source, Signal signal, Duration quietPeriod, std::function<void()> action);
    template <typename Record>
    void mirror(const Mirror<Record>& source, const char* module, const char* member, Duration quietPeriod);

    void broadcastPrinterInventory() const;
    void broadcastUnsetPrinters() const;
    void broadcastSettingsSheetState() const;
    void broadcastOpenSettingsSheet() const;
    [[nodiscard]] QString openSettingsQueue() const;
    [[nodiscard]] QList<int> disabledToolsForQueueName(const QString& queueName) const;

    const SupportServices m_services;
    std::list<Timer> m_quietPeriods;
};

}
