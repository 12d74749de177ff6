/*
 * Passes each edit of the name to the model and, on Rename, submits the text that the model holds
 * rather than reading the field.
 */
#include "ui/settings/RenameSheet.h"

#include "ui/settings/model/QueueTools.h"
#include "ui/widgets/Fields.h"
#include "ui/widgets/Layout.h"

namespace corvane {

RenameSheet::RenameSheet(const std::shared_ptr<QueueTools>& model) : ToolSheet("Rename Printer") {
    auto* field = new TextField("New printer name", [model](const QString& text) { model->setRenameText(text); });
    auto* rename =
        new Button("Rename", {.kind = Button::Kind::primary}, [model] { model->renamePrinter(model->renameText()); });
    setContent(column({makeHeader(), divider(), field, {rename, Qt::AlignHCenter}}, {.spacing = 16, .margins = 24}),
               380);
    rename->setDefault(true);

    observe(*model, this, [=] { field->display(model->renameText()); });
    // Selecting comes after the model is connected to the field, so that typing replaces the name
    // shown there.
    field->selectAll();
    field->setFocus();
}

}
