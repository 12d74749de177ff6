/// The Tools tab of a settings window: its numbered tiles, four to a row.
#pragma once

#include <QWidget>

#include <memory>

class QGridLayout;

namespace corvane {

struct PrinterTools;
class ToolsTabModel;
struct ToolTile;

class ToolsTab : public QWidget {
public:
    explicit ToolsTab(const PrinterTools& tools);

private:
    [[nodiscard]] QGridLayout* makeCell(const ToolTile& tile);
    [[nodiscard]] QWidget* makeBadge(const ToolTile& tile) const;
    [[nodiscard]] QWidget* makeCornerMenu(const ToolTile& tile);

    const std::shared_ptr<ToolsTabModel> m_model;
};

}
