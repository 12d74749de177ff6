/*
 * Opens the first page that a program can show, in the caller's order; when none opens, or the
 * list is empty, the fallback text is returned.
 */
#include "ui/widgets/model/SystemSettings.h"

namespace corvane {

QString BluetoothSettings::open(SystemSettings& settings, std::initializer_list<const char*> pages) {
    for (const char* page : pages) {
        if (settings.open(QUrl(page)) == SystemSettings::Opening::opened)
            return {};
    }
    return missingProgramText();
}

QString BluetoothSettings::missingProgramText() {
    return "No Bluetooth settings program was found on this computer. Open your desktop's Bluetooth settings by hand.";
}

}
