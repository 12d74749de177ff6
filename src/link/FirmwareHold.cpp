/*
 * Keeps one small JSON file for each held printer, as the sign that firmware is on its way to it.
 * `renew` and `lift` check and change that file under a lock on a companion file, and the owner
 * made in the constructor tells an upload's own mark from another's. The static queries take no
 * lock: they read the marks, pass over those not in force and compare what is left. They can do so
 * because a renewal puts the whole new file in place at once.
 */
#include "link/FirmwareHold.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "core/Mac.h"
#include "core/SharedFiles.h"

#include <QJsonObject>
#include <QUuid>

#include <algorithm>
#include <cerrno>

#include <sys/file.h>

namespace corvane {

QString FirmwareHold::jobsStillUnderWay(const QStringList& jobs) {
    if (jobs.isEmpty())
        return jobStillUnderWay;
    return compose("A job that was being sent to this printer has not finished: {}. Try again when it has printed.",
                   jobs.join(", "));
}

namespace {

// Lets a fresh mark stay in force when the clock is set back by a few seconds after it was
// written.
constexpr Duration clockSlack = 5s;

/// Serials come from printers and peers: only letters and digits make up a file name.
QString fileNameOf(const QString& serial) {
    QString name = serial.toUpper();
    // "ab-12/3" becomes "AB123", so no separator or dot gets into the path. A serial of which
    // nothing is left has no mark: `renew` and `holdsSerial` turn it away.
    name.removeIf([](QChar character) { return !(character.isDigit() || (character >= u'A' && character <= u'Z')); });
    return name;
}

}

// `m_path` is declared before `m_printer`, so the serial is read before `printer` is moved from.
// Keep the members in that order.
FirmwareHold::FirmwareHold(const Paths& paths, Printer printer)
    : m_folder(paths.locks),
      m_path(pathOf(paths, printer.serial)),
      m_printer(std::move(printer)),
      m_owner(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

QString FirmwareHold::pathOf(const Paths& paths, const QString& serial) {
    return compose("{}/firmware-{}{}", paths.locks, fileNameOf(serial), suffix);
}

bool FirmwareHold::isInForce(WallTime expiry, WallTime now) {
    // The expiry may lie at most 20 s ahead, 15 s of lifetime and 5 s of slack. At second 100 a
    // mark that expires at 120 is in force; one that expires at 121, or at 100 itself, is not.
    return now < expiry && expiry - now <= lifetime + clockSlack;
}

UniqueFd FirmwareHold::lockMark() const {
    // The lock is on a file of its own because each renewal renames a new file over the mark, and
    // a lock on the old one would no longer keep anyone out. It lasts while the returned
    // descriptor is open, so callers keep that to the end of their work.
    UniqueFd file = SharedFiles::openOrCreate(m_path + ".lock");
    // Held for one read and one write of a small file only.
    while (file && ::flock(file.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
    return file;
}

FirmwareHold::Renewal FirmwareHold::renew(WallTime now) const {
    if (fileNameOf(m_printer.serial).isEmpty() || !SharedFiles::ensureFolder(m_folder))
        return Renewal::notWritten;
    const UniqueFd lock = lockMark();
    if (!lock)
        return Renewal::notWritten;
    // Read under the lock, so that no other upload can write its mark between this check and the
    // publishing below. An unreadable mark, an expired one and this upload's own are all replaced.
    if (const std::optional<Mark> mark = read(m_path); mark && mark->owner != m_owner && isInForce(mark->expiry, now))
        return Renewal::heldByAnother;
    // Address and MAC are stored in the form in which `isNamedBy` compares them, by plain
    // equality.
    const QJsonObject content{{"serial", m_printer.serial},
                              {"ipAddress", m_printer.ipAddress.trimmed()},
                              {"bluetoothMac", macKey(m_printer.bluetoothMac)},
                              {"owner", m_owner},
                              {"expiry", iso8601WithFraction(now + lifetime)}};
    // In one rename, so that no reader ever finds the printer unheld between two renewals.
    return SharedFiles::publish(m_path, m_path + ".tmp", Json::serialize(content)) ? Renewal::held
                                                                                   : Renewal::notWritten;
}

void FirmwareHold::lift() const {
    // Keeps another upload's renewal from falling between the check of the owner and the removal.
    const UniqueFd lock = lockMark();
    // Another upload may have taken the printer once this one's mark had expired: its mark stays.
    if (const std::optional<Mark> mark = read(m_path); mark && mark->owner == m_owner)
        SharedFiles::remove(m_path);
}

std::optional<FirmwareHold::Mark> FirmwareHold::read(const QString& path) {
    // Anyone may leave a file here: one larger than a mark can be is no mark, and is never read into memory.
    constexpr qint64 largestMark = 4096;
    const std::optional<QByteArray> content = SharedFiles::read(path, largestMark).content;
    if (!content)
        return std::nullopt;
    JsonReader reader(Json::parse(*content));
    Printer printer{.serial = reader.required<QString>("serial"),
                    .ipAddress = reader.required<QString>("ipAddress"),
                    .bluetoothMac = reader.required<QString>("bluetoothMac")};
    QString owner = reader.required<QString>("owner");
    const std::optional<WallTime> expiry = parseIso8601(reader.required<QString>("expiry"));
    // The members are all read first; one that is missing or has the wrong type shows only here.
    if (!reader.isValid() || !expiry)
        return std::nullopt;
    return Mark{std::move(printer), std::move(owner), *expiry};
}

bool FirmwareHold::holdsSerial(const Paths& paths, const QString& serial, WallTime now) {
    if (fileNameOf(serial).isEmpty())
        return false;
    // Goes straight to the one file named after the serial, without listing the folder as `holds`
    // does.
    const std::optional<Mark> mark = read(pathOf(paths, serial));
    return mark && isInForce(mark->expiry, now);
}

std::vector<FirmwareHold::Mark> FirmwareHold::marksInForce(const Paths& paths, WallTime now) {
    std::vector<Mark> marks;
    // The folder is read anew at each call. Expired marks are passed over, not deleted.
    for (const QString& name : SharedFiles::list(paths.locks, suffix)) {
        std::optional<Mark> mark = read(paths.locks + u'/' + name);
        if (mark && isInForce(mark->expiry, now))
            marks.push_back(std::move(*mark));
    }
    return marks;
}

bool FirmwareHold::isNamedBy(const Printer& held, const Printer& printer) {
    const QString ipAddress = printer.ipAddress.trimmed();
    const QString mac = macKey(printer.bluetoothMac);
    // One name in common is enough. Empty ones are left out of the comparison, or two printers
    // without a known MAC would pass for the same.
    return (!printer.serial.isEmpty() && held.serial.compare(printer.serial, Qt::CaseInsensitive) == 0) ||
           (!ipAddress.isEmpty() && held.ipAddress == ipAddress) || (!mac.isEmpty() && held.bluetoothMac == mac);
}

bool FirmwareHold::holds(const Paths& paths, const Printer& printer, WallTime now) {
    return std::ranges::any_of(marksInForce(paths, now),
                               [&](const Mark& mark) { return isNamedBy(mark.printer, printer); });
}

bool FirmwareHold::isHeldByAnother(const Paths& paths, const Printer& printer, const QString& owner, WallTime now) {
    return std::ranges::any_of(marksInForce(paths, now), [&](const Mark& mark) {
        // The upload that holds the printer passes its own owner, so that its own mark does not
        // stop it.
        return mark.owner != owner && isNamedBy(mark.printer, printer);
    });
}

QStringList FirmwareHold::heldBluetooth(const Paths& paths, WallTime now) {
    QStringList keys;
    for (const Mark& mark : marksInForce(paths, now)) {
        if (!mark.printer.bluetoothMac.isEmpty())
            keys += mark.printer.bluetoothMac;
    }
    return keys;
}

}
