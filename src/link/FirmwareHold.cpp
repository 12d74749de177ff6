#include "link/FirmwareHold.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "core/Mac.h"
#include "core/SharedFiles.h"

#include <QJsonObject>

#include <algorithm>

namespace corvane {

namespace {

constexpr Duration clockSlack = 5s;

/// Serials come from printers and peers: only letters and digits make up a file name.
QString fileNameOf(const QString& serial) {
    QString name = serial.toUpper();
    name.removeIf([](QChar character) { return !(character.isDigit() || (character >= u'A' && character <= u'Z')); });
    return name;
}

}

FirmwareHold::FirmwareHold(const Paths& paths, Printer printer)
    : m_folder(paths.locks), m_path(pathOf(paths, printer.serial)), m_printer(std::move(printer)) {}

QString FirmwareHold::pathOf(const Paths& paths, const QString& serial) {
    return compose("{}/firmware-{}{}", paths.locks, fileNameOf(serial), suffix);
}

bool FirmwareHold::isInForce(WallTime expiry, WallTime now) {
    return now < expiry && expiry - now <= lifetime + clockSlack;
}

bool FirmwareHold::renew(WallTime now) const {
    if (fileNameOf(m_printer.serial).isEmpty())
        return false;
    const QJsonObject content{{"serial", m_printer.serial},
                              {"ipAddress", m_printer.ipAddress.trimmed()},
                              {"bluetoothMac", macKey(m_printer.bluetoothMac)},
                              {"expiry", iso8601WithFraction(now + lifetime)}};
    SharedFiles::ensureFolder(m_folder);
    // In one rename, so that no reader ever finds the printer unheld between two renewals.
    return SharedFiles::publish(m_path, m_path + ".tmp", Json::serialize(content));
}

void FirmwareHold::lift() const {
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
    const std::optional<WallTime> expiry = parseIso8601(reader.required<QString>("expiry"));
    if (!reader.isValid() || !expiry)
        return std::nullopt;
    return Mark{std::move(printer), *expiry};
}

bool FirmwareHold::holdsSerial(const Paths& paths, const QString& serial, WallTime now) {
    if (fileNameOf(serial).isEmpty())
        return false;
    const std::optional<Mark> mark = read(pathOf(paths, serial));
    return mark && isInForce(mark->expiry, now);
}

std::vector<FirmwareHold::Printer> FirmwareHold::heldPrinters(const Paths& paths, WallTime now) {
    std::vector<Printer> printers;
    for (const QString& name : SharedFiles::list(paths.locks, suffix)) {
        std::optional<Mark> mark = read(paths.locks + u'/' + name);
        if (mark && isInForce(mark->expiry, now))
            printers.push_back(std::move(mark->printer));
    }
    return printers;
}

bool FirmwareHold::holds(const Paths& paths, const Printer& printer, WallTime now) {
    const QString ipAddress = printer.ipAddress.trimmed();
    const QString mac = macKey(printer.bluetoothMac);
    const auto isNamed = [&](const Printer& held) {
        return (!printer.serial.isEmpty() && held.serial.compare(printer.serial, Qt::CaseInsensitive) == 0) ||
               (!ipAddress.isEmpty() && held.ipAddress == ipAddress) || (!mac.isEmpty() && held.bluetoothMac == mac);
    };
    return std::ranges::any_of(heldPrinters(paths, now), isNamed);
}

QStringList FirmwareHold::heldBluetooth(const Paths& paths, WallTime now) {
    QStringList keys;
    for (const Printer& printer : heldPrinters(paths, now)) {
        if (!printer.bluetoothMac.isEmpty())
            keys += printer.bluetoothMac;
    }
    return keys;
}

}
