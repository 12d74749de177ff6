/// CUPS's reasons for a job's or a queue's state, such as "processing-to-stop-point", told in words. Wherever the
/// windows, the logs or the tools show why CUPS holds, stops or ends something, they show these words. Pure, so any
/// thread.
#pragma once

#include <QStringList>

namespace corvane::CupsReasons {

/// One keyword in words: a sentence without its full stop, which says who did what. A printer's reason may carry
/// "-error", "-warning" or "-report" at its end; a keyword that the table does not know is shown as CUPS gave it,
/// in quotes, so that nothing is lost.
[[nodiscard]] QString inWords(const QString& keyword);

/// All of them, joined with "; ". "none" says nothing, so it is left out; the result is empty when nothing is left.
[[nodiscard]] QString inWords(const QStringList& keywords);

}
