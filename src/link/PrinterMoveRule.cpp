#include "link/PrinterMoveRule.h"

#include "core/Files.h"
#include "core/Text.h"

namespace corvane::PrinterMoveRule {

Verdict verdict(const Evidence& evidence) {
    if (!evidence.printerMACs.isEmpty()) {
        const bool hasOne = evidence.deviceMAC && evidence.printerMACs.contains(*evidence.deviceMAC);
        return hasOne ? Verdict::follow : Verdict::stay;
    }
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
