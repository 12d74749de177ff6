/// What the Settings tab shows, section by section. The list always has the same sections and rows, so that the tab is
/// built once; a row that does not apply is merely not shown.
#pragma once

#include "ui/settings/model/EditFields.h"
#include "ui/widgets/model/Tone.h"

#include <QList>

namespace corvane {

class MoreSettingsModel;

struct InfoRow {
    enum class Kind {
        plain,
        colored,
        secret,   // Masked until clicked.
        link,     // The value is the address.
        language, // The value is the queue's device URI, by which its options are kept.
        editable,
    };

    QString label;
    QString value;
    Kind kind = Kind::plain;
    Tone tone = Tone::text;
    EditFieldKind field{}; // Of an editable row.
    bool isShown = true;
};

struct InfoSection {
    QString title;
    QString symbol;
    QList<InfoRow> rows;
    std::optional<InfoSectionID> editable;
};

[[nodiscard]] QList<InfoSection> infoSections(const MoreSettingsModel& window);

}
