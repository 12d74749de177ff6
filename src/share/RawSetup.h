/// The printer's set-up that a label program may carry for its own labels (speed, darkness, direction and mirror,
/// reference, shift, offset, sensor and media, print mode, ribbon, code page, paper size, and ZPL's own of each), which
/// the printer keeps after the job. After another computer's raw job the relay puts back what the printer's
/// configuration report showed before it, so that the owner's next label and the report come out as they did; what the
/// owner has no setting for, and a report may not show (reverse print, map clear), goes back to the printer's own. This
/// names what a stream changes, and writes what puts it back: TSPL lines, then ZPL's in a format that prints nothing.
/// Pure; any thread.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace corvane::RawSetup {

enum class Setting {
    speed,
    density,
    direction,
    reference,
    shift,
    offset,
    media,
    postPrint,
    ribbon,
    codePage,
    paper,
    // ZPL's set-up, which a printer that reports it apart keeps apart; one that does not shares it with TSPL's.
    zplPrintMode,
    zplMediaType,
    zplMediaTracking,
    zplDarknessAdjust,
    zplDarkness,
    zplPrintRate,
    zplLabelHome,
    zplLabelShift,
    zplLabelTop,
    zplOrientation,
    zplMirror,
    zplReversePrint,
    zplMapClear,
    zplCharacterSet,
    zplTearOff,
    zplBackfeed,
    zplDotsMode,
};

/// What the commands of `data`, which the raw command filter let go, change; in the order of `Setting`.
[[nodiscard]] QList<Setting> changedBy(const QByteArray& data);

struct Restoring {
    QByteArray commands;            // TSPL lines, each with its line end, then ZPL's commands.
    std::optional<Setting> unknown; // The first setting of those asked for that the report does not show.
};

/// What puts each of `settings` back as `report` (the printer's answer to ALLCONFIG) shows it. `dotsPerInch`: the
/// printer's head.
[[nodiscard]] Restoring restoring(const QList<Setting>& settings, const QString& report, int dotsPerInch);

/// As a refusal names it: "speed", "sensor and media", "ZPL backfeed (~JS)".
[[nodiscard]] QString title(Setting setting);

}
