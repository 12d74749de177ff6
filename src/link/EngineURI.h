/// The address of a printer at a print engine: "ipp://localhost:6311/ipp/print/<serial>[/<transport>]". Pure.
#pragma once

#include <QString>

#include <optional>

namespace corvane {

struct EngineURI {
    static constexpr quint16 port = 6311;

    QString serial;
    QString transport; // A key of `EngineTransport`, or empty.

    /// From a whole URI or a resource path. Nothing when it names no printer.
    [[nodiscard]] static std::optional<EngineURI> parse(const QString& uri);

    /// "/ipp/print/<serial>[/<transport>]"
    [[nodiscard]] QString resourcePath() const;
    /// The device URI of a queue that prints through this computer's engine.
    [[nodiscard]] QString localURI() const;

    bool operator==(const EngineURI&) const = default;
};

}
