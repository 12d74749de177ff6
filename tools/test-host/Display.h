/// An X server on the local test host, on which a real program's windows are found and photographed. It has
/// no window manager: a window lies at the screen's top left corner. Failures are thrown.
#pragma once

#include "test-host/Host.h"

namespace corvane::testhost {

class Display {
public:
    /// Ready when it returns.
    Display();

    /// What a program needs in its environment to show its windows here.
    [[nodiscard]] static Variables variables() { return {{"DISPLAY", ":1"}, {"QT_QPA_PLATFORM", "xcb"}}; }

    /// How many windows with that title are on screen.
    [[nodiscard]] qsizetype countWindows(const QString& title) const;

    /// Saves the screen as `outputFile(name + ".png")`.
    void screenshot(const QString& name) const;

private:
    std::unique_ptr<Process> m_server;
};

}
