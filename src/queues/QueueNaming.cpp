/*
 * Settles on a queue name by trying the shortest first: the plain one, then one with the end of
 * the serial, then one with the whole serial. The overload without a listing fetches one and hands
 * it to the other, so a single snapshot serves the whole decision. The plain name needs proof that
 * it is free or already this printer's, while the suffixed one is refused only on proof that
 * another printer has it. That proof comes from the queue's URI, from the owner derived from it,
 * and from the names recorded in the registry.
 */
#include "queues/QueueNaming.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "queues/CupsTools.h"
#include "queues/DeviceURI.h"
#include "queues/QueueOwnership.h"
#include "registry/PrinterLookupTable.h"

namespace corvane {

namespace {

constexpr qsizetype suffixLength = 6;

// Both conditions count: a serial ending in "U" or "u" gets the untagged name only while the
// connection is "USB".
bool hasOnlyUSB(const QString& serial, const QString& connectionType) {
    return connectionType == "USB" && serial.endsWith(u'U', Qt::CaseInsensitive);
}

// A type missing from the map is tagged "USB", so the tag is never empty. Lookup is
// case-sensitive: "wifi" would give "USB" too.
QString connectionTag(const QString& connectionType) {
    static const QMap<QString, QString> tags{{"WiFi", "WiFi"}, {"Ethernet", "LAN"}, {"Bluetooth", "BT"}};
    return tags.value(connectionType, "USB");
}

QueueNames withSuffix(const QueueNames& names, const QString& suffix) {
    return {names.queueName + u'-' + suffix, names.displayName + u' ' + suffix};
}

}

QueueNames QueueNames::plain(const QString& model, const QString& serial, const QString& connectionType) {
    if (hasOnlyUSB(serial, connectionType))
        return {"Velmora-" + model, "Velmora " + model};
    return {compose("Velmora-{}-{}", model, connectionTag(connectionType)),
            compose("Velmora {} {}", model, connectionType)};
}

// A serial of six characters or fewer is appended whole. With "AB123456", "Velmora-7731R-LAN"
// becomes "Velmora-7731R-LAN-123456".
QueueNames QueueNames::suffixed(const QString& serial) const {
    return withSuffix(*this, serial.right(suffixLength));
}

std::optional<QueueNames> QueueNaming::printerQueueNames(const QString& model, const QString& serial,
                                                         const QString& connectionType) const {
    const auto queues = m_tools.listQueues();
    return queues ? std::optional(printerQueueNames(*queues, model, serial, connectionType)) : std::nullopt;
}

QueueNames QueueNaming::printerQueueNames(const QueueList& queues, const QString& model, const QString& serial,
                                          const QString& connectionType) const {
    QueueNames plain = QueueNames::plain(model, serial, connectionType);
    if (isFreeFor(queues, plain.queueName, serial, connectionType))
        return plain;
    const QueueNames suffixed = plain.suffixed(serial);
    // Two serials can end alike.
    return belongsToAnother(queues, suffixed.queueName, serial) ? withSuffix(plain, serial) : suffixed;
}

// A queue whose owner cannot be told does not count as another's, unless the registry records the
// name for a different serial. That record matters only while the queue exists. The serial is
// upper-cased because `queueOwnerSerial` returns upper case.
bool QueueNaming::belongsToAnother(const QueueList& queues, const QString& name, const QString& serial) const {
    const auto queue = findQueue(queues, name);
    const auto owner = queue ? m_ownership.queueOwnerSerial(queue->uri, m_registry.entries()) : std::nullopt;
    return (owner && *owner != serial.toUpper()) || (queue && isRecordedByAnother(name, serial));
}

bool QueueNaming::isRecordedByAnother(const QString& name, const QString& serial) const {
    return m_registry
        .findFirst([&](const PrinterLookupEntry& entry) {
            return !entry.printerName.isEmpty() && entry.printerName.compare(name, Qt::CaseInsensitive) == 0 &&
                   !serialsMatch(entry.serialNumber, serial);
        })
        .has_value();
}

// The order runs from the strongest evidence to the weakest. A URI with "serial=" settles the
// matter alone, so a stale registry entry cannot overrule it. When nothing identifies the owner,
// the name counts as taken unless the registry holds it for this very serial.
bool QueueNaming::isFreeFor(const QueueList& queues, const QString& name, const QString& serial,
                            const QString& connectionType) const {
    const auto queue = findQueue(queues, name);
    if (!queue)
        return true;
    const bool namesThePrinter = serialInURI(queue->uri) == serial;
    if (queue->uri.contains("serial="))
        return namesThePrinter;
    if (hasOnlyUSB(serial, connectionType))
        return false;
    if (namesThePrinter)
        return true;
    // Its printer may have left the address that the queue leads to, but it still counts on the queue.
    if (isRecordedByAnother(name, serial))
        return false;
    if (const auto owner = m_ownership.queueOwnerSerial(queue->uri, m_registry.entries()))
        return *owner == serial.toUpper();
    const auto recordsTheQueue = [&](const PrinterLookupEntry& entry) {
        return entry.serialNumber == serial && entry.printerName == name;
    };
    return m_registry.findFirst(recordsTheQueue).has_value();
}

}
