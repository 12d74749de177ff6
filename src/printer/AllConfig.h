/// A printer's configuration report (its answer to `ALLCONFIG`) as values by key. Pure.
#pragma once

#include <QMap>
#include <QString>

namespace corvane {

/// The keys are those of the table in AllConfig.cpp, and "RawResponse" for the report as it was received.
using AllConfig = QMap<QString, QString>;

/// Adds the report's values to `config`; it removes none.
[[nodiscard]] AllConfig parseAllConfigString(const QString& report, AllConfig config = {});

}
