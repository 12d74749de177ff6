/// The mark that a printer is taking new firmware, in the shared locks folder. While it is in force the engine, the
/// relay, the Bluetooth spool and the printer hub of every process on this computer keep jobs and commands away from
/// that printer, for a label sent in the middle of an image ruins both. The uploader renews it while it works; one that
/// is not renewed expires, so that a window that died cannot hold a printer for ever. A value, usable from any thread;
/// it blocks on the file system only.
///
/// Each mark names the upload that holds it, so that a second upload to the same printer, from this process or from
/// any other, finds it taken and stays away rather than interleaving its image with the first.
#pragma once

#include "core/Paths.h"
#include "core/Time.h"
#include "core/UniqueFd.h"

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
    /// What a second upload to a held printer is answered.
    static constexpr char anotherUpload[] =
        "Another upload to this printer is under way. Try again when it has finished.";
    /// What an upload is answered when a job was still on its way to the printer once it had waited long enough.
    static constexpr char jobStillUnderWay[] =
        "A job that was being sent to this printer has not finished. Try again when it has printed.";
    /// The same, naming those jobs as CUPS has them, such as "job 12 “Order 5512” of Shipping".
    [[nodiscard]] static QString jobsStillUnderWay(const QStringList& jobs);
    /// What the engine answers a job for a held printer, as busy. CUPS's ipp backend shows it beside the job's queue
    /// as the queue's state message, untranslated, while the job waits: nothing of that job has gone out.
    static constexpr char jobsWait[] = "The printer is taking new firmware.";

    /// Each of them names the printer; any may be empty.
    struct Printer {
        QString serial;
        QString ipAddress;
        QString bluetoothMac; // Any notation.
    };

    enum class Renewal {
        held,          // By this one, until `lifetime` after the time given.
        heldByAnother, // Another upload's mark is in force; it was left as it is.
        notWritten,
    };

    /// Each hold is made with an owner of its own, which `owner` gives to the sender of the image.
    FirmwareHold(const Paths& paths, Printer printer);

    /// Puts the mark in force, or keeps it so, until `lifetime` after `now`. A mark of another owner that is in force
    /// is never taken over; an expired one is.
    [[nodiscard]] Renewal renew(WallTime now) const;
    /// Removes the mark while it is this one's own.
    void lift() const;
    [[nodiscard]] const QString& owner() const { return m_owner; }

    /// Whether a hold is in force on the printer with that serial.
    [[nodiscard]] static bool holdsSerial(const Paths& paths, const QString& serial, WallTime now);
    /// Whether a hold is in force on a printer that any of these name, for a sender that knows only some of them.
    [[nodiscard]] static bool holds(const Paths& paths, const Printer& printer, WallTime now);
    /// Whether a hold that another owner than `owner` has is in force on a printer that any of these name.
    [[nodiscard]] static bool isHeldByAnother(const Paths& paths, const Printer& printer, const QString& owner,
                                              WallTime now);
    /// The Bluetooth addresses, as `macKey`s, of the printers on which a hold is in force.
    [[nodiscard]] static QStringList heldBluetooth(const Paths& paths, WallTime now);

    /// A mark whose expiry lies further ahead than a renewal can put it was written before the clock was set back;
    /// it is taken as expired, and its uploader, while alive, corrects it at its next renewal.
    [[nodiscard]] static bool isInForce(WallTime expiry, WallTime now);

private:
    struct Mark {
        Printer printer;
        QString owner;
        WallTime expiry;
    };

    [[nodiscard]] static QString pathOf(const Paths& paths, const QString& serial);
    [[nodiscard]] static std::optional<Mark> read(const QString& path);
    [[nodiscard]] static std::vector<Mark> marksInForce(const Paths& paths, WallTime now);
    [[nodiscard]] static bool isNamedBy(const Printer& held, const Printer& printer);
    /// Taken around the reading and the writing of the mark, so that of two uploads that start at once one wins.
    [[nodiscard]] UniqueFd lockMark() const;

    QString m_folder;
    QString m_path;
    Printer m_printer;
    QString m_owner;
};

}
