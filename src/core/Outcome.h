/// How an operation on a printer ended, in the form in which the user is told.
#pragma once

#include <QString>

namespace corvane {

struct Outcome {
    bool ok = false;
    QString text; // The printer's reply, a confirmation, or a sentence that says what went wrong.

    [[nodiscard]] static Outcome success(QString text = {}) { return {true, std::move(text)}; }
    [[nodiscard]] static Outcome failure(QString reason) { return {false, std::move(reason)}; }

    bool operator==(const Outcome&) const = default;
};

}
