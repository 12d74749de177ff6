/// The printer that the Bluetooth fix guide is opened for.
#pragma once

#include <QString>

namespace corvane {

struct BluetoothFixTarget {
    QString model;
    QString serial; // Empty when the engine does not know the printer.
    QString mac;
    QString displayName;
};

}
