/// Judges network printers by their answers to discovery. One that has fallen silent is off the network when it does
/// not answer ping either, and frozen when it does: it then gets no traffic on its print port from anyone, and the
/// user is asked to switch it off and on. Blocks: for the status pass's worker, one pass at a time.
#pragma once

#include "inventory/InventoryContext.h"

#include <QHash>

namespace corvane {

class NetworkLiveness {
public:
    enum class Queue { enabled, stopped };

    explicit NetworkLiveness(InventoryContext context) : m_context(context) {}

    /// For each printer once a pass, with the addresses that have answered since the pass before. May change the
    /// printer's status; passes over one that is not on the network.
    void judge(InstalledPrinter& printer, Queue queue, const QSet<QString>& answeredIPs);

private:
    struct Silence {
        int missedRounds = 0;
        WallTime since;
        std::optional<WallTime> freezePendingSince;
    };

    void noteAnswer(InstalledPrinter& printer, Queue queue);
    void noteSilence(InstalledPrinter& printer);
    void evaluate(InstalledPrinter& printer, Silence& silence, Duration silentFor) const;
    [[nodiscard]] bool answersPing(const QString& host) const;

    InventoryContext m_context;
    QHash<QString, Silence> m_silences; // By queue name.
};

}
