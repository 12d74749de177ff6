/// The inside of a `SimulatedPrinter`, shared by its sessions. Everything but `identity` is guarded by `mutex`.
#pragma once

#include "printer-sim/Faults.h"
#include "printer-sim/Label.h"
#include "printer-sim/PrinterState.h"
#include "printer-sim/Sheet.h"
#include "printer-sim/firmware/Marks.h"

#include <QByteArrayList>

#include <mutex>
#include <optional>
#include <vector>

namespace corvane::sim {

struct Script {
    QByteArray prefix;
    ScriptedReply reply;
};

struct Machine {
    explicit Machine(Identity factoryIdentity);

    void complain(const QString& error);

    /// Feeds out `label.copies` labels, of the size that is set: a ZPL label at its print rate (`^PR`), where one is
    /// set in inches a second, as the printer runs a ZPL label; others at the speed.
    void print(Label label);

    /// What the paper and the mechanism did besides printing: the paper moved (either way, in inches) and the time that
    /// it took, at `inchesPerSecond` or else the speed that is set.
    void feed(double inches, std::optional<int> inchesPerSecond = std::nullopt);
    void takeTime(std::chrono::milliseconds time);

    /// Prints what a tool asked for on the paper that is set: the configuration page, or a calibration's feed.
    void printSheet(Sheet::Kind kind);

    /// Whether it is printing, or a session that is open, other than `asking`, carries work: a job that is taking
    /// data, or a question that is being answered.
    [[nodiscard]] bool isAtWork(const SessionRecord& asking) const;

    /// Uses up one turn of the script that applies to `command`.
    [[nodiscard]] std::optional<ScriptedReply> takeScript(const QByteArray& command);

    const Identity identity;
    std::mutex mutex;

    PrinterState state;
    QMap<QByteArray, Mark> storedGraphics;
    /// What a ZPL label drew, kept after it because its map was not to be cleared (^MCN): the next label prints over
    /// it.
    struct ZplImage {
        std::vector<Mark> marks;
        QStringList texts;
    } keptZplImage;
    /// The justification of a field whose `^FO` gives none: `^FW`'s second parameter, which the printer keeps until it
    /// is changed or its power is cycled, whatever the connection. "1" is right-justified: the field ends at its x.
    QByteArray zplJustification = "0";
    /// Since the records were last emptied: paper moved by labels, feeds, form feeds and going home, forward or back,
    /// and the time that the printer was at work for them and for cuts and sounds. Nothing waits for that time.
    double paperMovedInches = 0;
    std::chrono::milliseconds workTime{0};
    Instant restartEndsAt;
    /// An image whose bytes had not all come when its session ended: the next session's bytes go on with it.
    QByteArray unfinishedImage;

    Faults faults;
    Instant printsUntil; // The last label that has been read comes out then: no bytes are taken before.
    std::vector<Script> scripts;

    std::vector<std::shared_ptr<SessionRecord>> sessions;
    QByteArrayList commands;
    QList<Label> labels;
    QList<Sheet> sheets;
    QByteArrayList firmwareImages;
    QStringList errors;
};

}
