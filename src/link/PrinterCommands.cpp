/*
 * Builds fixed printer commands and reduces raw replies to readable ASCII, without sending
 * anything or keeping state.
 */
#include "link/PrinterCommands.h"

namespace corvane {

QByteArray restartCommand() {
    // The NUL is added as a char of its own, because a string literal appended here would end
    // before it.
    return QByteArray(escExitPrefix) + "\x1B!R@" + '\0';
}

QString identifyPrinterSequence() {
    const QString cycle = "LED1=0\r\nLED2=0\r\nLED3=1\r\nSOUND 2,100\r\nDELAY 300\r\n"
                          "LED1=1\r\nLED3=0\r\nSOUND 2,100\r\nDELAY 300\r\n";
    return "SET LED1 OFF\r\nSET LED2 OFF\r\nSET LED3 OFF\r\n" + cycle.repeated(3) +
           "SET LED1 ON\r\nSET LED2 ON\r\nSET LED3 ON\r\n";
}

std::optional<QString> responseToString(const QByteArray& reply) {
    QByteArray kept = reply;
    kept.removeIf([](char byte) { return !(byte >= '\t' && byte <= '\r') && !(byte >= ' ' && byte <= '~'); });
    if (kept.isEmpty())
        return std::nullopt;
    return QString::fromLatin1(kept);
}

}
