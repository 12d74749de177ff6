/// The printers that the engine has served before. It alone writes these two files; the GUI reads them too.
/// A file that is missing or does not decode as a whole loads as an empty list.
#pragma once

#include "core/Paths.h"

#include <QList>

namespace corvane {

struct KnownBluetooth {
    QString serial;
    QString model;
    QString mac;

    bool operator==(const KnownBluetooth&) const = default;
};

struct KnownNetwork {
    QString serial;
    QString model;
    QString ip;
    bool isWiFi = false;

    bool operator==(const KnownNetwork&) const = default;
};

namespace KnownBluetoothStore {

/// `engine-known-bt.json`
[[nodiscard]] QString path(const Paths& paths);
[[nodiscard]] QList<KnownBluetooth> load(const QString& path);
[[nodiscard]] bool save(const QString& path, const QList<KnownBluetooth>& printers);

}

namespace KnownNetworkStore {

/// `engine-known-net.json`
[[nodiscard]] QString path(const Paths& paths);
[[nodiscard]] QList<KnownNetwork> load(const QString& path);
[[nodiscard]] bool save(const QString& path, const QList<KnownNetwork>& printers);

}

}
