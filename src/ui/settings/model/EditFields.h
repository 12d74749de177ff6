/// The printer settings that the user can change, as the one table that drives the Settings tab's rows, the field
/// editor and the TSPL writer. Pure.
#pragma once

#include "printer/AllConfig.h"
#include "ui/settings/model/SettingFormats.h"

#include <QStringList>

#include <array>
#include <optional>
#include <span>

namespace corvane {

/// The edits of one section are saved together.
enum class InfoSectionID { printSettings, labelMedia, sensors };

inline constexpr std::array allInfoSections{InfoSectionID::printSettings, InfoSectionID::labelMedia,
                                            InfoSectionID::sensors};

/// In the order in which they are sent.
enum class EditFieldKind {
    speed,
    darkness,
    postPrintAction,
    direction,
    mirror,
    codePage,
    countryCode,
    sensorModeWithValues,
    paperSize,
    maximumLength,
    reference,
    shift,
    offset,
    ribbon,
    gapSizeOffset,
    blineSizeOffset,
    headUpSensor,
    reprintAfterError,
    gapIntensity,
    blineIntensity,
    continuousIntensity,
};

/// The shape of a setting's value, each with the text that is staged for it. Support stages these texts too.
enum class FieldForm {
    integer,         // "4"
    code,            // "437", sent as it stands.
    intensity,       // "7"
    darkness,        // "8|1": the level, and whether to lock it.
    postPrintAction, // "PEEL"
    direction,       // "1"
    mirror,          // "ON"
    onOff,           // "ON"
    sensorMode,      // "GAP|0.12|0.00"
    paperSize,       // "inch|4|6"
    length,          // "mm|300"
    point,           // "10,-5"
    sizeOffset,      // "0.12|0.00"
};

struct EditField {
    struct Range {
        int lowest = 0;
        int highest = 0;
    };

    EditFieldKind kind;
    const char* name; // As support and the log know it.
    InfoSectionID section;
    const char* label;
    const char* rowLabel = label;
    FieldForm form;
    std::array<const char*, 3> keys; // In the report. The form says what each stands for.
    QString (*format)(const SettingFormats::Value&) = SettingFormats::displayValue; // For a form with one key.
    const char* command = ""; // TSPL, with "{}" for the value. A form whose command varies has none.
    const char* unit = "";
    Range range; // Only a hint: the printer is the judge.
    const char* hint = "";
    const char* fallback = ""; // What the editor starts with when the report does not say.
    const char* example = "";

    /// Its key among the staged edits.
    [[nodiscard]] QString pendingKey() const { return "edit." + QString(name); }

    [[nodiscard]] SettingFormats::Value reported(const AllConfig& config, std::size_t index = 0) const {
        return SettingFormats::valueOf(config, keys.at(index));
    }

    /// The parts of a staged text, without the empty ones.
    [[nodiscard]] QStringList pieces(const QString& staged) const {
        return staged.split(form == FieldForm::point ? u',' : u'|', Qt::SkipEmptyParts);
    }

    [[nodiscard]] QString currentDisplayValue(const AllConfig& config) const;

    /// A text that does not have the form's shape is shown as it is.
    [[nodiscard]] QString prettyStaged(const QString& staged) const;
};

/// In the order of `EditFieldKind`.
[[nodiscard]] std::span<const EditField> editFields();
[[nodiscard]] const EditField& editField(EditFieldKind kind);

[[nodiscard]] QString toString(InfoSectionID section);
[[nodiscard]] std::optional<InfoSectionID> parseInfoSection(const QString& name);
[[nodiscard]] std::optional<EditFieldKind> parseEditFieldKind(const QString& name);

/// Staged texts by `EditField::pendingKey`.
using PendingEdits = QMap<QString, QString>;

}
