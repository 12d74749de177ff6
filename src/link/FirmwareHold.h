/// The mark that a printer is taking new firmware, in the shared locks folder. While it is in force the engine, the
/// relay, the Bluetooth spool and the printer hub of every process on this computer keep jobs and commands away from
/// that printer, for a label sent in the middle of an image ruins both. The uploader renews it while it works; one that
/// is not renewed expires, so that a window that died cannot hold a printer for ever. A value, usable from any thread;
/// it blocks on the file system only.
#pragma once

#include "core/Paths.h"
#include "core/Time.h"

#include <optional>
#include <vector>

namespace corvane {

class FirmwareHold {
public:
    /// The uploader renews it every second; the margin outlasts a main thread that is busy for a while.
    static constexpr Duration lifetime = 15s;
    static constexpr char suffix[] = ".firmware-hold";
    /// What a command to a held printer is answered.
    static constexpr char refusal[] = "The printer is taking new firmware — try again in a minute.";

    /// Each of them names the printer; any may be empty.
    struct Printer {
        QString serial;
        QString ipAddress;
        QString bluetoothMac; // Any notation.
    };

    FirmwareHold(const Paths& paths, Printer printer);

    /// Puts the mark in force, or keeps it so, until `lifetime` after `now`. False when it could not be written.
    bool renew(WallTime now) const;
    void lift() const;

    /// Whether a hold is in force on the printer with that serial.
    [[nodiscard]] static bool holdsSerial(const Paths& paths, const QString& serial, WallTime now);
    /// Whether a hold is in force on a printer that any of these name, for a sender that knows only some of them.
    [[nodiscard]] static bool holds(const Paths& paths, const Printer& printer, WallTime now);
    /// The Bluetooth addresses, as `macKey`s, of the printers on which a hold is in force.
    [[nodiscard]] static QStringList heldBluetooth(const Paths& paths, WallTime now);

    /// A mark whose expiry lies further ahead than a renewal can put it was written before the clock was set back;
    /// it is taken as expired, and its uploader, while alive, corrects it at its next renewal.
    [[nodiscard]] static bool isInForce(WallTime expiry, WallTime now);

private:
    struct Mark {
        Printer printer;
        WallTime expiry;
    };

    [[nodiscard]] static QString pathOf(const Paths& paths, const QString& serial);
    [[nodiscard]] static std::optional<Mark> read(const QString& path);
    [[nodiscard]] static std::vector<Printer> heldPrinters(const Paths& paths, WallTime now);

    QString m_folder;
    QString m_path;
    Printer m_printer;
};

}
