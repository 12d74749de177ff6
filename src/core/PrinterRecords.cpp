#include "core/PrinterRecords.h"

#include "core/EnumNames.h"

namespace corvane {

namespace {

constexpr EnumName<PrinterConnectionStatus> statusNames[] = {
    {PrinterConnectionStatus::online, "Online"},
    {PrinterConnectionStatus::offline, "Offline"},
    {PrinterConnectionStatus::unknown, "Unknown"},
};

}

QString toString(PrinterConnectionStatus status) {
    return nameIn(statusNames, status);
}

std::optional<PrinterConnectionStatus> parseConnectionStatus(const QString& text) {
    return valueIn(statusNames, text);
}

}
