/// Puts a shared printer's set-up back after another computer's raw job. Just before the job, in the job's turn in the
/// printer's line, it reads the printer's configuration report: live over USB or the network (where it must name the
/// printer's serial), and a job whose printer gives none there is refused; over Bluetooth, where it cannot, the last
/// one that this computer read and kept stands in. From it, it writes the commands that put back what the job changes,
/// sent in the same delivery right after the job.
///
/// A network printer may be asked for its report only every few seconds, and a neighbour's every label program
/// carries set-up. So the report read over the network stands for the owner's set-up as long as nothing but such jobs,
/// each with its put-back, has reached the printer since: no other send of this engine, no query from any process of
/// this computer, no other computer's turn, and for a minute at most, for what nothing tells (the printer's own
/// panel). Blocks: for the relay's workers.
#pragma once

#include "core/Runtime.h"
#include "engine/ServedPrinters.h"
#include "share/RawSetup.h"

#include <QByteArray>
#include <QHash>

#include <mutex>
#include <optional>
#include <variant>

namespace corvane {

class Links;

class OwnersSetup {
public:
    /// How long a report read over the network stands for the owner's set-up, where nothing says otherwise.
    static constexpr Duration trustedFor = 60s;

    OwnersSetup(Runtime runtime, Links& links) : m_runtime(runtime), m_links(links) {}

    /// The commands that put `settings` back; or, when the report does not show one of them or there is none, a
    /// sentence of refusal. `sendsBegun`: `PrinterSender::sendsBegun` of the printer, just before.
    [[nodiscard]] std::variant<QByteArray, QString>
    restoring(const ServedQueue& queue, const QList<RawSetup::Setting>& settings, quint64 sendsBegun) const;

    /// After a send that left the owner's set-up as it found it (another computer's job that changes none, or one
    /// delivered whole with its put-back): what was known of it before still holds, if that send was the only one.
    void keepsAcross(const QString& serial, quint64 sendsBefore, quint64 sendsAfter) const;

    /// The report over USB, as the relay's own reads take it: none when the printer gave none.
    [[nodiscard]] std::optional<QString> readOverUSB(const ServedPrinter& printer, const QString& note) const;

private:
    /// The owner's set-up as a network printer's report showed it, and what had reached the printer by then.
    struct Known {
        QString report;
        QString ip;
        quint64 sendsBegun = 0;
        std::optional<WallTime> lastQuery; // Ours, which read it.
        std::optional<WallTime> peerRelease;
        SteadyTime readAt;
    };

    [[nodiscard]] std::optional<QString> readOverNetwork(const ServedPrinter& printer, const QString& ip) const;
    /// The report that still stands for the owner's set-up, if one does.
    [[nodiscard]] std::optional<QString> stillKnown(const QString& serial, const QString& ip, quint64 sendsBegun) const;
    void remember(const QString& serial, const QString& ip, const QString& report, quint64 sendsBegun) const;
    /// When another computer's turn on the printer last ended, as far as this computer heard.
    [[nodiscard]] std::optional<WallTime> lastPeerRelease(const QString& ip) const;

    Runtime m_runtime;
    Links& m_links;
    mutable std::mutex m_mutex;
    mutable QHash<QString, Known> m_known; // By serial.
};

}
