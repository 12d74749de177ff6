/*
 * Applies TSPL setting commands through a table that leads from a command's name to a handler.
 * Small factories build most handlers from a pointer to the member of Settings to be changed. A
 * handler reads its parameters from the Request and returns whether they were sound. It may write
 * before it has checked everything, because applySetting gives it a copy and keeps that copy only
 * on success.
 */
#include "printer-sim/firmware/SettingCommands.h"

#include <cmath>
#include <functional>
#include <map>

namespace corvane::sim {

namespace {

// Holds references to the line and to the working copy, so it must not outlive the call it is made
// for.
struct Request {
    const Line& line;
    int dpi;
    Settings& settings;

    [[nodiscard]] std::optional<double> inches(qsizetype index) const { return line.inches(index, dpi); }
};

using Handler = std::function<bool(const Request&)>;

template <typename Value>
bool assign(Value& target, const std::optional<Value>& value) {
    // Without a value the target is given its own value back, and the false result makes the
    // handler fail.
    target = value.value_or(target);
    return value.has_value();
}

Handler number(int Settings::*field) {
    return [field](const Request& request) { return assign(request.settings.*field, request.line.integer(0)); };
}

Handler flag(bool Settings::*field) {
    return [field](const Request& request) { return assign(request.settings.*field, request.line.isOn()); };
}

Handler word(QByteArray Settings::*field) {
    return [field](const Request& request) {
        // Stored before the count is checked; a wrong count discards the copy with it.
        request.settings.*field = request.line.text(0);
        return request.line.count() == 1;
    };
}

Handler dots(int Settings::*field) {
    return [field](const Request& request) {
        const std::optional<double> inches = request.inches(0);
        // The parameter is kept in whole dots: 2 inches at 203 dpi become 406.
        request.settings.*field = qRound(inches.value_or(0) * request.dpi);
        return inches.has_value();
    };
}

Handler point(QPoint Settings::*field) {
    return [field](const Request& request) {
        QPoint& target = request.settings.*field;
        // Both numbers are required. If the second is missing, the x already written is lost with
        // the copy.
        return assign(target.rx(), request.line.integer(0)) && assign(target.ry(), request.line.integer(1));
    };
}

/// The modes exclude each other; switching off one that is not in use changes nothing.
Handler postPrint(PostPrint mode) {
    return [mode](const Request& request) {
        // A parameter that is neither on nor off takes the same branch as off, but the false
        // result then drops the change.
        const std::optional<bool> isOn = request.line.isOn();
        if (isOn == true)
            request.settings.postPrint = mode;
        else if (request.settings.postPrint == mode)
            request.settings.postPrint = PostPrint::off;
        return isOn.has_value();
    };
}

/// A size of zero means paper without gaps or marks. The gap, which the sensor measures and the report shows in dots
/// (eight to the millimetre), is kept in whole dots.
Handler media(Sensor sensor, double Settings::*size, double Settings::*offset, bool isInDots) {
    return [=](const Request& request) {
        Settings& settings = request.settings;
        if (!assign(settings.*size, request.inches(0)) || !assign(settings.*offset, request.inches(1)))
            return false;
        if (isInDots) {
            // Eight dots to the millimetre make 8 × 25.4 = 203.2 to the inch, which the nominal
            // 203 rounds off. A gap of 0.12 inches is 24.384 dots, so it is kept as 24 dots, or
            // about 0.1181 inches.
            const double dotsPerInch = request.dpi == 203 ? 203.2 : request.dpi;
            settings.*size = std::round(settings.*size * dotsPerInch) / dotsPerInch;
        }
        // Decided after the rounding, so a gap of less than half a dot also means continuous
        // paper.
        settings.sensor = settings.*size == 0 ? Sensor::continuous : sensor;
        return true;
    };
}

bool density(const Request& request) {
    const std::optional<int> value = request.line.integer(0);
    // While the density is locked, a sound value is accepted without effect rather than reported
    // as an error.
    if (value && !request.settings.densityLocked)
        request.settings.density = *value;
    return value.has_value();
}

bool direction(const Request& request) {
    // The second parameter may be left out, which switches mirroring off.
    request.settings.mirror = request.line.integer(1) == 1;
    return assign(request.settings.direction, request.line.integer(0));
}

bool paperSize(const Request& request) {
    QSizeF& paper = request.settings.paperInches;
    // isEmpty() is true when either side is zero or less, so both must be positive.
    return assign(paper.rwidth(), request.inches(0)) && assign(paper.rheight(), request.inches(1)) && !paper.isEmpty();
}

/// Sets the level of whichever sensor is in use.
bool intensity(const Request& request) {
    Settings& settings = request.settings;
    // The result depends on earlier commands: after BLINE with a mark size above zero, SET GAP
    // changes the black mark's level.
    switch (settings.sensor) {
    case Sensor::gap: return assign(settings.gapIntensity, request.line.integer(0));
    case Sensor::blackMark: return assign(settings.blackMarkIntensity, request.line.integer(0));
    case Sensor::continuous: return assign(settings.continuousIntensity, request.line.integer(0));
    }
    return false;
}

Handler calibration(Sensor sensor) {
    // Reads no parameters and cannot fail; it only selects the sensor.
    return [sensor](const Request& request) {
        request.settings.sensor = sensor;
        return true;
    };
}

}

bool applySetting(const Line& line, int dpi, Settings& settings) {
    static const std::map<QByteArray, Handler> handlers{
        {"SPEED", number(&Settings::speed)},
        {"DENSITY", density},
        {"LIMIT DENSITY", flag(&Settings::densityLocked)},
        {"SET TEAR", postPrint(PostPrint::tear)},
        {"SET PEEL", postPrint(PostPrint::peel)},
        {"SET CUTTER", postPrint(PostPrint::cut)},
        {"DIRECTION", direction},
        {"CODEPAGE", word(&Settings::codePage)},
        {"COUNTRY", word(&Settings::country)},
        {"GAP", media(Sensor::gap, &Settings::gapInches, &Settings::gapOffsetInches, true)},
        {"BLINE", media(Sensor::blackMark, &Settings::blackMarkInches, &Settings::blackMarkOffsetInches, false)},
        {"SIZE", paperSize},
        {"LIMITFEED", dots(&Settings::feedLimitDots)},
        {"REFERENCE", point(&Settings::reference)},
        {"SHIFT", point(&Settings::shift)},
        {"OFFSET", dots(&Settings::offsetDots)},
        {"SET RIBBON", flag(&Settings::ribbon)},
        {"SET HEAD", flag(&Settings::headSensor)},
        {"SET REPRINT", flag(&Settings::reprint)},
        {"SET GAP", intensity},
        {"AUTODETECT", calibration(Sensor::gap)},
        {"GAPDETECT", calibration(Sensor::gap)},
        {"BLINEDETECT", calibration(Sensor::blackMark)},
    };
    const auto handler = handlers.find(line.name);
    Settings changed = settings;
    // The name is tested first, as the end of the map has no handler to call.
    if (handler == handlers.end() || !handler->second({line, dpi, changed}))
        return false;
    settings = changed;
    return true;
}

}
