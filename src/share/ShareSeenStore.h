/// This computer's memory of the printers that others share with it, `shares-seen.json`. The share consumer writes
/// the file whole; everyone else reads it when they need it. Callable from any thread.
#pragma once

#include "core/Paths.h"
#include "core/Time.h"

#include <QMap>
#include <QStringList>

namespace corvane {

struct ShareSeen {
    QString instance;
    QString host;
    QString hostIP;
    QString velIP; // The printer's own address and MAC, as the sharing computer reports them.
    QString velMAC;
    int api = 0;
    QStringList allowed; // The ids of the control actions that it permits.
    bool answering = false;
    WallTime lastSeen; // Stored in whole seconds.

    bool operator==(const ShareSeen&) const = default;
};

using SharesSeen = QMap<QString, ShareSeen>; // By `shareKey`.

namespace ShareSeenStore {

[[nodiscard]] QString path(const Paths& paths);

/// Empty when the file is missing or any part of it does not decode.
[[nodiscard]] SharesSeen load(const QString& path);
void save(const SharesSeen& shares, const QString& path);

/// "Shared from desk (10.0.0.4)"
[[nodiscard]] QString subtitle(const ShareSeen& share);

}

}
