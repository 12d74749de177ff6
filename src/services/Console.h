/// The terms and the updater write their diagnostics to standard output: they are no part of the structured log.
#pragma once

#include <QString>

#include <cstdio>

namespace corvane {

inline void printLine(const QString& line, std::FILE* stream = stdout) {
    std::fputs((line + u'\n').toUtf8().constData(), stream);
    std::fflush(stream);
}

}
