/// Turns staged edits into the TSPL lines that make a printer adopt them. Pure. Support can stage any text, so nothing
/// is taken on trust: a text that is unusable, or that could carry a second command, yields none.
#pragma once

#include "ui/settings/model/EditFields.h"

#include <QList>

namespace corvane::TSPLSettingsWriter {

inline constexpr double millimetresPerInch = 25.4;

struct Printer {
    int dpi = 203;
    AllConfig config; // Direction and mirror share one command, which needs the half that is not being changed.
};

/// One or more lines, each ended by CR LF.
[[nodiscard]] std::optional<QString> tsplCommands(EditFieldKind kind, const QString& staged, const Printer& printer);

struct Batch {
    struct Edit {
        EditFieldKind kind;
        QString staged;
    };

    QString text;
    QList<Edit> edits; // Those that are in the text.
};

[[nodiscard]] Batch batch(InfoSectionID section, const PendingEdits& pendingEdits, Printer printer);

}
