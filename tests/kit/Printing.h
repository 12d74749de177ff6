/// Lets GoogleTest show Qt's texts and our results in a failure, and match texts.
#pragma once

#include "core/Outcome.h"

#include <QByteArray>
#include <QDebug>
#include <QJsonValue>
#include <QString>

#include <ostream>

#include <gmock/gmock.h>

// Ends in the `operator<<` that Qt gives QDebug, so a text shows in quotes with its special
// characters escaped.
template <typename Value>
void printThroughQDebug(const Value& value, std::ostream* stream) {
    QString text;
    // The QDebug lives for this statement only and has flushed into `text` before the next line
    // reads it.
    QDebug(&text).nospace() << value;
    *stream << text.toStdString();
}

// GoogleTest finds `PrintTo` by the argument's namespace: global for Qt's types, `corvane` for
// `Outcome`.
inline void PrintTo(const QString& text, std::ostream* stream) {
    printThroughQDebug(text, stream);
}

inline void PrintTo(const QByteArray& bytes, std::ostream* stream) {
    // A whole document can be compared; its first 2000 bytes are enough for a message.
    printThroughQDebug(bytes.left(2000), stream);
}

inline void PrintTo(const QJsonValue& value, std::ostream* stream) {
    printThroughQDebug(value, stream);
}

// For texts streamed after an assertion, as in `<< path`; these come without quotes.
inline std::ostream& operator<<(std::ostream& stream, const QString& text) {
    return stream << text.toStdString();
}

namespace corvane {

inline void PrintTo(const Outcome& outcome, std::ostream* stream) {
    *stream << (outcome.ok ? "success: " : "failure: ") << outcome.text.toStdString();
}

namespace test {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::UnorderedElementsAre;

/// For `QString` and `QByteArray`, which `HasSubstr` does not take.
MATCHER_P(HasText, part, "") {
    return arg.contains(part);
}

}

}
