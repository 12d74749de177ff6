/*
 * Builds the whole dialog in its constructor and keeps no state of its own. Cancel rejects the
 * dialog, while Print starts the test on the model and does not close the dialog here. The sample
 * picture is optional: the layout is complete without it, and the picture is slipped in just
 * before the size is fixed.
 */
#include "ui/settings/PowerTestSheet.h"

#include "ui/settings/model/PowerSupplyTest.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Symbol.h"

namespace corvane {

namespace {

/// The picture brings its own rounded corners and shadow. Null when it cannot be loaded.
QWidget* goodPrint(double pixelRatio) {
    constexpr int height = 220;
    const QPixmap original(":/power_supply_print_out.png");
    if (original.isNull())
        return nullptr;
    // Scaling to device pixels and then recording the ratio keeps the picture sharp. At a ratio of
    // 2 it is scaled to 440 pixels high, yet still takes up 220 in the layout.
    QPixmap scaled = original.scaledToHeight(qRound(height * pixelRatio), Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(pixelRatio);
    auto* picture = (new Label)->centered();
    picture->setPixmap(scaled);
    picture->setAccessibleName("A label with all nine bars printed");
    return picture;
}

QLayout* labelWarning() {
    const auto words = [](const char* text, TextStyle style) { return new Label(text, style, Tone::orange); };
    return row({stretch, new Symbol("exclamationmark.triangle.fill", 16, Tone::orange), Gap{6},
                words("Please load a ", Type::callout), words("4×6\"", Type::callout.bold()),
                words(" label before continuing.", Type::callout), stretch},
               {.spacing = 0});
}

}

PowerTestSheet::PowerTestSheet(const std::shared_ptr<PowerSupplyTest>& model)
    : ToolSheet("Power Supply Sufficiency Test") {
    auto* explanation = new Label("This test prints numbers 1 to 9 on a single label. A genuine adapter prints all 9; "
                                  "a faulty or third-party one may stop mid-way.",
                                  Type::callout, Tone::secondary);
    auto* cancel = new Button("Cancel", [this] { reject(); });
    auto* print = new Button("Print", {.kind = Button::Kind::primary}, [model] { model->runPowerSupplyTest(); });
    for (Button* button : {cancel, print})
        button->setMinimumWidth(80);

    auto* content = column({makeHeader("bolt.fill", Tone::yellow), divider(), explanation->wrapped()->centered(),
                            labelWarning(), divider(), row({stretch, cancel, print}, {.spacing = 12})},
                           {.spacing = 16, .margins = 28});
    // Index 2 is the place after the header and the first divider, right above the explanation.
    // This has to come before setContent, which fixes the dialog's size from what the layout holds
    // at that moment.
    if (QWidget* picture = goodPrint(devicePixelRatioF()))
        content->insertWidget(2, picture);
    setContent(content, 440);
}

}
