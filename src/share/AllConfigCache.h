/// The last full configuration report of each printer, one file a serial number, shared by the application and the
/// engine. The files hold the reports unmasked, so only their owner may read them; pass a report through
/// `Secrets::redactReport` before it leaves the computer. Holds no state of its own; usable from any thread.
#pragma once

#include "core/Runtime.h"

#include <QString>

#include <optional>

namespace corvane {

class AllConfigCache {
public:
    struct Report {
        QString text;
        WallTime at; // When it was read from the printer.
    };

    /// Anything shorter is a fragment or an error message.
    static constexpr qsizetype shortestReport = 101;

    explicit AllConfigCache(Runtime runtime)
        : m_dir(runtime.paths.supportFile("allconfig-cache")), m_clock(runtime.clock) {}

    /// Passes over a text that is too short, and a serial that cannot be a file's name. A failure leaves the report
    /// that was there.
    void store(const QString& serial, const QString& text) const;

    [[nodiscard]] std::optional<Report> load(const QString& serial) const;

private:
    [[nodiscard]] std::optional<QString> path(const QString& serial) const;

    QString m_dir;
    const Clock& m_clock;
};

}
