/*
 * Lays out the entries of toolTiles in a scrolling grid and sends presses to the model. Each cell
 * stacks a tile button with a row of corner widgets, and an observer keeps the button's enabled
 * and busy states in step with the model. The callbacks hold references to the tiles and their
 * menu items, not copies, so that list has to outlive the tab.
 */
#include "ui/settings/ToolsTab.h"

#include "ui/settings/model/ToolsTabModel.h"
#include "ui/widgets/ActionTile.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/InstantTooltip.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Sheet.h"

#include <QGridLayout>
#include <QMenu>
#include <QScrollArea>

namespace corvane {

ToolsTab::ToolsTab(const PrinterTools& tools) : m_model(std::make_shared<ToolsTabModel>(tools)) {
    constexpr int columns = 4;
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    for (const ToolTile& tile : toolTiles()) {
        // Tile numbers start at 1. Tile 6 has place 5, which with four columns is row 1, column 1,
        // both counted from 0.
        const int place = tile.number - 1;
        grid->addLayout(makeCell(tile), place / columns, place % columns);
        grid->setColumnStretch(place % columns, 1);
    }
    setLayout(column({scrolling(column({grid, stretch}, {.spacing = 0, .margins = {16, 12}}))}));
    new AlertPresenter(tools.bluetooth->actionChoice, this);
}

QGridLayout* ToolsTab::makeCell(const ToolTile& tile) {
    auto* button = new ActionTile(tile.icon, tile.label, [this, &tile] { m_model->press(tile); });
    // Lifts any limit on the width, so that the tile can fill its stretched column while its
    // height stays fixed.
    button->setMaximumWidth(QWIDGETSIZE_MAX);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    observe(*m_model, button, [this, button, &tile] {
        button->setEnabled(tile.isEnabled(m_model->tools));
        button->setBusy(m_model->isBusy(tile));
    });

    // They lie over the tile without being part of it, and so still work while it is disabled.
    auto* corners = row({stretch, makeBadge(tile)}, {.margins = 3});
    // Index 0 is before the stretch, so the menu button sits in the left corner and the badge in
    // the right one.
    if (!tile.menu.empty())
        corners->insertWidget(0, makeCornerMenu(tile));

    auto* cell = new QGridLayout;
    // Sharing grid cell 0, 0 is what makes the two overlap. AlignTop holds the corner row at the
    // upper edge instead of spreading it over the tile's height.
    cell->addWidget(button, 0, 0);
    cell->addLayout(corners, 0, 0, Qt::AlignTop);
    return cell;
}

QWidget* ToolsTab::makeBadge(const ToolTile& tile) const {
    constexpr int diameter = 19;
    auto* number = (new Label(QString::number(tile.number), Type::caption2.bold(), Tone::onAccent))->centered();
    number->setForegroundRole(QPalette::WindowText); // Inside a button it would take the button's.
    // Half of 19 must stay 9.5 for a round disc, and a division of integers would give 9.
    auto* disc = new Card(row({number}), {.fill = Tone::velmoraPrimary, .outlineOpacity = 0, .radius = diameter / 2.0});
    disc->setFixedSize(diameter, diameter);

    const PrinterTarget& target = m_model->tools.window->target;
    const QString help = tile.tooltip(target);
    auto* badge = new InstantTooltip(disc, help, target.services.runtime.clock, 5s);
    setPlainToolTip(badge, help);
    return badge;
}

QWidget* ToolsTab::makeCornerMenu(const ToolTile& tile) {
    auto* button = new Button({}, {.kind = Button::Kind::borderless, .symbol = "chevron.down"});
    button->setAccessibleName(tile.menuHelp);
    setPlainToolTip(button, tile.menuHelp);

    auto* menu = new QMenu(button);
    for (const ToolMenuItem& item : tile.menu)
        menu->addAction(item.title, this, [this, &item] { item.action(m_model->tools); });
    // popup takes screen coordinates, so the button's lower left corner is mapped to them, and the
    // menu opens right below the button.
    connect(button, &QPushButton::clicked, menu,
            [=] { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); });
    return button;
}

}
