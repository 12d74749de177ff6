/// Masks Wi-Fi passwords, passphrases, PINs and tokens in what is logged or leaves the computer.
#pragma once

#include <QByteArray>
#include <QString>

namespace corvane::Secrets {

/// A configuration report with the value of every secret "Label: value" line replaced by eight asterisks.
[[nodiscard]] QString redactReport(const QString& report);

/// Free text, such as a log message. A message that is JSON stays JSON.
[[nodiscard]] QString scrub(QString message);

/// Bytes exchanged with a printer, by both rules. Other bytes stay as they are.
[[nodiscard]] QByteArray maskBytes(const QByteArray& bytes);

}
