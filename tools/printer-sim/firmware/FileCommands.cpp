#include "printer-sim/firmware/FileCommands.h"

namespace corvane::sim {

namespace {

constexpr qsizetype room = 4 * 1024 * 1024;

/// "F" first is flash; without it, memory.
struct Target {
    bool inFlash = false;
    QByteArray name;
};

std::optional<Target> targetOf(const Line& line, qsizetype arguments) {
    const bool inFlash = line.count() == arguments + 1 && line.text(0).toUpper() == "F";
    if (line.count() != arguments + (inFlash ? 1 : 0) || line.text(inFlash ? 1 : 0).isEmpty())
        return std::nullopt;
    return Target{inFlash, line.text(inFlash ? 1 : 0).toUpper()};
}

}

bool runFileCommand(const Line& line, const QByteArray& data, QMap<QByteArray, StoredFile>& files) {
    if (line.name == "DOWNLOAD") {
        const std::optional<Target> target = targetOf(line, 2);
        if (!target || line.text(line.count() - 1).toLongLong() != data.size())
            return false;
        files.insert(target->name, {data, target->inFlash});
        return true;
    }
    if (line.name == "KILL") {
        const std::optional<Target> target = targetOf(line, 1);
        if (!target)
            return false;
        files.removeIf([&](const auto& file) {
            return file.value().inFlash == target->inFlash && (target->name == "*" || file.key() == target->name);
        });
        return true;
    }
    if (line.name == "MOVE") {
        for (StoredFile& file : files)
            file.inFlash = true;
        return true;
    }
    return false;
}

std::optional<Program> programBegun(const Line& line) {
    if (line.name != "DOWNLOAD")
        return std::nullopt;
    const std::optional<Target> target = targetOf(line, 1);
    return target ? std::optional(Program{target->name, target->inFlash}) : std::nullopt;
}

QByteArray fileList(const QMap<QByteArray, StoredFile>& files) {
    QByteArray list;
    qsizetype used = 0;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        list += (file->inFlash ? "F:" : "D:") + file.key() + "\r\n";
        used += file->data.size();
    }
    return list + QByteArray::number(std::max<qsizetype>(room - used, 0)) + " BYTES FREE\r\n";
}

void forgetMemory(QMap<QByteArray, StoredFile>& files) {
    files.removeIf([](const auto& file) { return !file.value().inFlash; });
}

}
