/// TSPL's files: DOWNLOAD stores one in memory or, with "F", in flash; KILL deletes one, or all with "*"; MOVE takes
/// what is in memory to flash; FILES prints the list, and `~!F` answers with it. Running a program is the
/// interpreter's. Used with the machine locked.
#pragma once

#include "printer-sim/PrinterState.h"
#include "printer-sim/firmware/Line.h"

#include <optional>

namespace corvane::sim {

/// Whether `line` was one of these commands and understood. `data` is what DOWNLOAD's size counted.
[[nodiscard]] bool runFileCommand(const Line& line, const QByteArray& data, QMap<QByteArray, StoredFile>& files);

/// A program that DOWNLOAD begins without a size, whose lines the printer keeps up to EOP.
struct Program {
    QByteArray name;
    bool inFlash = false;
};

[[nodiscard]] std::optional<Program> programBegun(const Line& line);

/// The names, one a line, and the free room.
[[nodiscard]] QByteArray fileList(const QMap<QByteArray, StoredFile>& files);

/// A restart empties the memory; flash keeps its files.
void forgetMemory(QMap<QByteArray, StoredFile>& files);

}
