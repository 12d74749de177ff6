/*
 * Answers questions about the computer from small system files, from Qt's QSysInfo and from
 * sysconf. The answers that come from files all go through firstText, which puts m_root before the
 * path and takes a file that can't be read for an empty one. A missing fact therefore ends as an
 * empty optional, a zero or a fixed text, not as an error. Nothing is cached: each call reads
 * afresh.
 */
#include "platform/linux/LinuxHardware.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Text.h"
#include "platform/ToolText.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

#include <unistd.h>

namespace corvane {

namespace {

// The machine id is confidential. Hashed with this, it tells nothing that another program could match.
constexpr QUuid hardwareIDNamespace(0x5c0a7e4e, 0x91b3, 0x4f27, 0xa6, 0x0d, 0x3e, 0x8b, 0x72, 0xc4, 0x19, 0xf5);

QString withoutShellQuoting(QString value) {
    // The size test also keeps a lone quote mark, which is its own front and back, from being cut.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value.replace(QRegularExpression(R"(\\(.))"), R"(\1)");
}

}

QString LinuxHardware::firstText(const QStringList& paths) const {
    for (const QString& path : paths) {
        const QByteArray content = Files::read(m_root + path).value_or(QByteArray());
        // Up to the first NUL, with which the device tree ends its texts.
        if (const QString text = QString::fromUtf8(content.constData()).trimmed(); !text.isEmpty())
            return text;
    }
    return {};
}

QString LinuxHardware::getHardwareID() const {
    const QString machineID = firstText({"/etc/machine-id", "/var/lib/dbus/machine-id"});
    // systemd keeps "uninitialized" in the file until the first boot sets the id; hashed, it would
    // pass for a real one.
    if (machineID.isEmpty() || machineID == "uninitialized")
        return "unknown-hwid";
    return QUuid::createUuidV5(hardwareIDNamespace, machineID).toString(QUuid::WithoutBraces).toUpper();
}

QString LinuxHardware::osVersion() const {
    return compose("{}, Linux {}", QSysInfo::prettyProductName(), QSysInfo::kernelVersion());
}

int LinuxHardware::osMajorVersion() const {
    // "22.04" gives 22; a version that is no number gives 0.
    return QSysInfo::productVersion().section(u'.', 0, 0).toInt();
}

std::optional<QString> LinuxHardware::hardwareModel() const {
    return unlessEmpty(firstText({"/sys/class/dmi/id/product_name", "/proc/device-tree/model"}));
}

std::optional<QString> LinuxHardware::computerName() const {
    const auto name = ToolText::lastValueAfter(firstText({"/etc/machine-info"}), "PRETTY_HOSTNAME=");
    return unlessEmpty(withoutShellQuoting(name.value_or(QString())));
}

Duration LinuxHardware::uptime() const {
    return fromSeconds(parseNumber(firstText({"/proc/uptime"}).section(u' ', 0, 0)).value_or(0));
}

qint64 LinuxHardware::physicalMemoryBytes() const {
    // Widened before the multiplication: where long has 32 bits, 1048576 pages of 4096 bytes (4
    // GiB) would overflow it.
    return qint64{::sysconf(_SC_PHYS_PAGES)} * ::sysconf(_SC_PAGESIZE);
}

int LinuxHardware::activeProcessorCount() const {
    return static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
}

}
