/*
 * Keeps what the sessions share and works out what labels, feeds and sheets cost in paper and
 * time. print() and printSheet() both go through feed(), which adds to the totals; printsUntil is
 * a separate clock, moved on by the time per label in `faults`, and it is the one that isAtWork()
 * reads. Nothing here locks the mutex, so the caller must hold it.
 */
#include "printer-sim/firmware/Machine.h"

#include "printer-sim/firmware/ConfigReport.h"
#include "printer-sim/firmware/FileCommands.h"

#include <algorithm>
#include <cmath>

namespace corvane::sim {

namespace {

// A calibration measures a label and a gap, and then another to be sure.
constexpr int calibrationLabels = 2;

// Binary rubbish is an error every few hundred bytes.
constexpr qsizetype mostErrors = 1000;
constexpr int mostCopies = 9999;

}

Machine::Machine(Identity factoryIdentity) : identity(std::move(factoryIdentity)) {
    state.firmware = identity.firmware;
}

bool Machine::isAtWork(const SessionRecord& asking) const {
    if (Instant::clock::now() < printsUntil)
        return true;
    // Compares addresses: `asking` has to be the very record in `sessions`, as a copy would make a
    // session see itself at work.
    return std::ranges::any_of(
        sessions, [&](const auto& record) { return record.get() != &asking && !record->closedAt && record->isWork(); });
}

void Machine::complain(const QString& error) {
    if (errors.size() < mostErrors)
        errors.append(error);
}

void Machine::print(Label label) {
    label.dpi = identity.dpi;
    label.size = (state.settings.paperInches * identity.dpi).toSize();
    // Checked before anything moves, so a refused label costs no paper and is not counted.
    if (label.size.isEmpty() || label.copies < 1 || label.copies > mostCopies)
        return complain("a label with an impossible size or number of copies");
    const Instant now = Instant::clock::now();
    // "4,4,4" gives 4. An absent or unreadable rate gives 0, and feed() then uses the speed that
    // is set.
    const int rate = label.options.value("^PR").split(',').value(0).trimmed().toInt();
    feed(label.copies * (state.settings.paperInches.height() + state.settings.gapInches),
         rate > 0 ? std::optional(rate) : std::nullopt);
    for (int copy = 0; copy < label.copies; ++copy) {
        // Copies queue behind what is still to come out: with 3 s left and 1 s a label, two copies
        // appear 4 s and 5 s from now. The max() makes an idle printer start from now instead of a
        // time long past.
        printsUntil = std::max(printsUntil, now) + faults.labelTime;
        label.printedAt = printsUntil;
        labels.append(label);
    }
    state.labelsPrinted += label.copies;
}

void Machine::feed(double inches, std::optional<int> inchesPerSecond) {
    paperMovedInches += std::abs(inches);
    // At least 1, so a speed of 0 cannot divide by zero. Four inches at speed 2 take 2000 ms.
    const double speed = std::max(inchesPerSecond.value_or(state.settings.speed), 1);
    workTime += std::chrono::milliseconds(qRound64(std::abs(inches) / speed * 1000));
}

void Machine::takeTime(std::chrono::milliseconds time) {
    workTime += time;
}

void Machine::printSheet(Sheet::Kind kind) {
    Sheet sheet{.kind = kind,
                .labelSize = (state.settings.paperInches * identity.dpi).toSize(),
                .gapDots = qRound(state.settings.gapInches * identity.dpi),
                .dpi = identity.dpi};
    if (kind == Sheet::Kind::calibration)
        sheet.labelsFed = calibrationLabels;
    else if (kind == Sheet::Kind::files)
        sheet.lines = QString::fromUtf8(fileList(state.files)).split("\r\n", Qt::SkipEmptyParts);
    else
        sheet.lines = QStringList{"Serial: " + identity.serial} +
                      QString::fromUtf8(configReport(identity, state)).split("\r\n", Qt::SkipEmptyParts);
    feed(std::max(sheet.labelsFed, 1) * (state.settings.paperInches.height() + state.settings.gapInches));
    sheets.append(sheet);
}

std::optional<ScriptedReply> Machine::takeScript(const QByteArray& command) {
    // The first script that matches wins. An empty `times` differs from 0 and so never runs out; a
    // counted one is passed over at 0, which lets a later script with a matching prefix take its
    // turn.
    const auto script = std::ranges::find_if(scripts, [&](const Script& candidate) {
        return command.startsWith(candidate.prefix) && candidate.reply.times != 0;
    });
    if (script == scripts.end())
        return std::nullopt;
    if (script->reply.times)
        --*script->reply.times;
    return script->reply;
}

}
