/*
 * Puts a USB error into one short text, its kind's name from a table, with the code and message
 * added only for the kinds that carry them.
 */
#include "platform/UsbBus.h"

#include "core/Compose.h"
#include "core/EnumNames.h"

namespace corvane {

QString USBError::text() const {
    static constexpr EnumName<Kind> names[] = {
        {Kind::kernelError, "kernelError"},       {Kind::ioKitError, "ioKitError"},   {Kind::deviceBusy, "deviceBusy"},
        {Kind::deviceNotFound, "deviceNotFound"}, {Kind::noBulkPipes, "noBulkPipes"}, {Kind::noInPipe, "noInPipe"},
    };
    const QString name = nameIn(names, kind);
    if (kind == Kind::kernelError)
        return compose("{}({})", name, code);
    // With code 5 and message "denied" this gives ioKitError(5, "denied"); the other kinds ignore
    // both fields.
    return kind == Kind::ioKitError ? compose("{}({}, \"{}\")", name, code, message) : name;
}

}
