#include "link/PrinterMoveRule.h"

#include "core/Files.h"
#include "core/Text.h"

namespace corvane::PrinterMoveRule {

Verdict verdict(const Evidence& evidence) {
    if (!evidence.printerMACs.isEmpty() && evidence.isOnLink) {
        const bool hasOne = evidence.neighbourMAC && evidence.printerMACs.contains(*evidence.neighbourMAC);
        return hasOne ? Verdict::follow : Verdict::stay;
    }
    // Nothing that a neighbour cannot copy tells who the device is: the printer's MACs are not known, or the device
    // is beyond the subnet, where what it writes of its MAC is all there is.
    if (evidence.answersWhereItWas || !evidence.followsBySerial)
        return Verdict::stay;
    return Verdict::proveSerial;
}

bool mayMove(const QStringList& printerMACs, bool followsBySerial) {
    return !printerMACs.isEmpty() || followsBySerial;
}

bool followsBySerial(const Paths& paths) {
    const QString text =
        QString::fromUtf8(Files::read(paths.supportFile("engine-follow-by-serial")).value_or(QByteArray()));
    for (const QString& line : nonEmptyLines(text)) {
        if (!line.trimmed().isEmpty())
            return line.trimmed().compare("yes", Qt::CaseInsensitive) == 0;
    }
    return false;
}

}
