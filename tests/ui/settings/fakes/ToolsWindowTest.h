/// The fixture of the tests of a settings window's tools: the real window over the offline services.
#pragma once

#include "ui/settings/fakes/SettingsWindow.h"
#include "ui/widgets/fakes/OfflineAppTest.h"

namespace corvane::test {

class ToolsWindowTest : public OfflineAppTest {
protected:
    static constexpr char serial[] = "7731R00001E";

    void open(const InstalledPrinter& printer, const QString& tab = "Tools") {
        window.reset();
        window = openSettings(services, printer, tab);
        settle();
    }

    /// And waits until the tile can be pressed again.
    void press(const QString& tile) {
        click(*window, tile);
        settle();
        clock.advance(600ms);
    }

    /// Waits for the result alert, closes it and gives its message.
    QString result() {
        const AlertModel& alert = window->model().resultAlert;
        EXPECT_TRUE(eventually(clock, [&] { return alert.isOpen(); }));
        click(*window, "OK");
        return alert.alert().message;
    }

    [[nodiscard]] QString shown() const { return visibleText(*window); }
    [[nodiscard]] SubsheetsUIState subsheets() const { return services.mirrors.openSubsheetsUIState.value().value(); }

    OpenedLinks opened;
    std::unique_ptr<MoreSettingsSheet> window;
};

}
