/// The widgets for the rows and section headers of the Settings tab.
#pragma once

#include "ui/settings/model/InfoSections.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace corvane {

class StagedEdits;

struct InfoRowView {
    QWidget* widget = nullptr;
    std::function<void(const InfoRow& row)> display; // For the same row, whenever its value may have changed.
};

[[nodiscard]] InfoRowView makeInfoRow(const InfoRow& info, const MoreSettingsModel& window);

/// That of an editable section offers Discard and Save while it has staged edits.
[[nodiscard]] QWidget* makeSectionHeader(const InfoSection& section, const std::shared_ptr<StagedEdits>& edits);

}
