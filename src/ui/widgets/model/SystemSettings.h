/// The desktop's own settings, which some windows send the user to. The windows name a page by the address under which
/// the Mac's settings know it; the one instance, made in `app/`, knows which programs of this desktop show it. Passed
/// by reference in `AppServices`. Main thread only.
#pragma once

#include <QString>
#include <QUrl>

#include <initializer_list>

namespace corvane {

class SystemSettings {
public:
    enum class Opening { opened, noProgram };

    virtual ~SystemSettings() = default;

    /// Starts the program that shows the page, which lives on by itself.
    [[nodiscard]] virtual Opening open(const QUrl& page) = 0;
};

namespace BluetoothSettings {

/// Tries the pages in turn. Empty when one of them opened, else what the window shows in place of the settings.
[[nodiscard]] QString open(SystemSettings& settings, std::initializer_list<const char*> pages);

/// For when this desktop has nothing that shows its Bluetooth settings: the user has to go there without us.
[[nodiscard]] QString missingProgramText();

}

}
