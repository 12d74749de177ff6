/*
 * Maps a printer's resolution to one of two label names and reads that ZPL whole from the Qt
 * resources.
 */
#include "share/PowerTestLabel.h"

#include "core/Compose.h"

#include <QFile>

namespace corvane {

QString PowerTestLabel::name(int dpi) {
    // 203 gives 200; 600 gives 300.
    return compose("power_adapter_stability_test_{}_dpi", dpi >= 300 ? 300 : 200);
}

std::optional<QByteArray> PowerTestLabel::load(int dpi) {
    QFile file(compose(":/{}.zpl", name(dpi)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

}
