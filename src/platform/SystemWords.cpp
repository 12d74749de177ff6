/*
 * Puts this system's name for the computer wherever a text has its mark.
 */
#include "platform/SystemWords.h"

namespace corvane {

QString SystemWords::withComputer(const char* text) const {
    return QString::fromUtf8(text).replace(computerMark, QString::fromUtf8(computer));
}

}
