/// The printer controls that another computer may use through the relay, and the bytes that each sends. Their ids are
/// also the vocabulary of the share settings and of the TXT key "vel_ctl". Pure.
#pragma once

#include <QByteArray>
#include <QStringList>

#include <array>
#include <optional>
#include <set>

namespace corvane::RelayAction {

inline constexpr char calibrate[] = "calibrate";
inline constexpr char printConfig[] = "print-config";
inline constexpr char identify[] = "identify";
inline constexpr char powerTest[] = "power-test";
inline constexpr char restart[] = "restart";
inline constexpr char raw[] = "raw"; // A control, but not an action: the caller brings the data.

struct Control {
    const char* id;
    const char* title;
};

/// In the order in which the user sees them.
inline constexpr std::array controls{
    Control{calibrate, "Calibrate Label"}, Control{printConfig, "Print Configuration"},
    Control{identify, "Identify Printer"}, Control{powerTest, "Power Supply Test"},
    Control{restart, "Restart Printer"},   Control{raw, "Raw Print (ZPL/TSPL)"},
};

struct CalibrateMode {
    const char* mode;
    const char* command; // Without its line end.
};

/// The first is the default.
inline constexpr std::array calibrateModes{
    CalibrateMode{"auto", "AUTODETECT"},
    CalibrateMode{"gap", "GAPDETECT"},
    CalibrateMode{"bline", "BLINEDETECT"},
    CalibrateMode{"gap6", "GAPDETECT 1200, 28"},
};

inline constexpr char printConfigCommand[] = "SELFTEST";

[[nodiscard]] std::set<QString> controlIDs();

/// The ids of the actions, in order.
[[nodiscard]] QStringList names();

/// The id itself when no control has it.
[[nodiscard]] QString title(const QString& id);

/// Nothing for an unknown action or calibration mode. Only calibration looks at `mode`.
[[nodiscard]] std::optional<QByteArray> payload(const QString& action, const std::optional<QString>& mode, int dpi);

}
