/// A label printer's firmware, with a record of all that happened to it. Any thread may call it; it hands out copies.
/// It has no thread and no socket of its own: ports (`LanPort`, `UsbPort`, `TcpPort`) carry bytes to it, and must go
/// before it does. `NetworkPrinter` and `UsbPrinter` come with theirs.
#pragma once

#include "printer-sim/Faults.h"
#include "printer-sim/Identity.h"
#include "printer-sim/Label.h"
#include "printer-sim/PrinterState.h"
#include "printer-sim/Session.h"
#include "printer-sim/Sheet.h"
#include "printer-sim/Transport.h"

#include <QByteArrayList>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace corvane::sim {

struct Machine;

class SimulatedPrinter {
public:
    explicit SimulatedPrinter(Identity identity = Identity::ethernet());
    ~SimulatedPrinter();
    Q_DISABLE_COPY_MOVE(SimulatedPrinter)

    [[nodiscard]] const Identity& identity() const;
    [[nodiscard]] QString serial() const { return identity().serial; }

    [[nodiscard]] std::unique_ptr<Session> open(Transport transport, const QString& peer = {});

    /// A whole session without a port: the reply that is due at once.
    QByteArray exchange(QByteArrayView request, Transport transport = Transport::tcp);

    [[nodiscard]] PrinterState state() const;
    void change(const std::function<void(PrinterState&)>& edit);
    void setStatus(const QByteArray& reply);
    [[nodiscard]] bool isRestarting() const;

    /// Replaces all faults, in open sessions too. `{}` heals the printer.
    void setFaults(Faults faults);
    [[nodiscard]] Faults faults() const;

    /// Applies to commands that begin with `prefix`. Of several scripts the earliest that is not used up applies.
    void script(const QByteArray& prefix, ScriptedReply reply);
    void clearScripts();

    /// Every session in the order of opening, reachability probes included.
    [[nodiscard]] QList<SessionRecord> sessions() const;

    /// The sessions in which the host sent something.
    [[nodiscard]] QList<SessionRecord> exchanges() const;
    /// Of those that brought work: a status question, answered at once, overlaps nothing.
    [[nodiscard]] bool exchangesOverlapped() const;

    /// The bytes of all sessions, one after the other.
    [[nodiscard]] QByteArray received() const;

    /// What it understood, without line ends and picture data: "SPEED 4", "\x1b!?", "^XA", "^PW812", "^GF".
    [[nodiscard]] QByteArrayList commands() const;

    /// How many of `commands` begin with `prefix`.
    [[nodiscard]] int count(const QByteArray& prefix) const;

    [[nodiscard]] QList<Label> labels() const;
    [[nodiscard]] int labelCount() const;

    /// What it printed for tools, which are not among `labels`.
    [[nodiscard]] QList<Sheet> sheets() const;

    /// The firmware images that arrived whole, installed or not. See `firmwareImage`.
    [[nodiscard]] QByteArrayList firmwareImages() const;

    /// The names of the graphics that it keeps, stored by `~DG`.
    [[nodiscard]] QByteArrayList storedGraphics() const;

    /// Whether an image's header came without all of its bytes, which the printer then takes from the next session.
    [[nodiscard]] bool awaitsImageBytes() const;

    /// The paper that labels, feeds, form feeds and going home moved, forward or back, since the records were emptied.
    [[nodiscard]] double paperMovedInches() const;
    /// How long the printer was at work for that and for cuts and sounds, at the speed that was set. Nothing waits.
    [[nodiscard]] std::chrono::milliseconds workTime() const;

    /// Unknown commands, and jobs that were cut or corrupt.
    [[nodiscard]] QStringList errors() const;

    /// Empties the records. State, faults and open sessions stay.
    void forget();

private:
    std::unique_ptr<Machine> m_machine;
};

/// An image of exactly `size` bytes, at least 64, that makes a simulated printer restart as `version`. A printer
/// answers a damaged one with "+ERR".
[[nodiscard]] QByteArray firmwareImage(const QString& version, qsizetype size = 50'000);

}
