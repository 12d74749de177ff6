/*
 * Finds the sentence for a CUPS reason keyword by binary search in a constant table, whose order
 * the search relies on. A single keyword is tried whole, then without its severity ending, and is
 * at last quoted as it came. A list sends its keywords through that same lookup one by one, then
 * drops repeated sentences and joins the rest. There is no changing state.
 */
#include "queues/CupsReasons.h"

#include "core/Compose.h"

#include <algorithm>
#include <iterator>

namespace corvane::CupsReasons {

namespace {

// Both members point to string literals, so a pointer to a table entry stays valid for the whole
// run.
struct Reason {
    const char* keyword;
    const char* words;
};

// Those that CUPS gives a label queue's jobs and queues in practice, and those that a printer reports through it.
constexpr Reason reasons[] = {
    {"aborted-by-system", "CUPS ended the job because it could not be printed"},
    {"account-authorization-failed", "the print server refused the job's account"},
    {"compression-error", "the document could not be unpacked"},
    {"connecting-to-device", "CUPS is connecting to the printer"},
    {"cover-open", "the printer's cover is open"},
    {"cups-held-for-authentication", "CUPS holds the job until the user signs in"},
    {"cups-insecure-filter", "CUPS will not run a filter of this queue, as its file permissions are unsafe"},
    {"cups-missing-filter", "CUPS lacks a filter that this queue needs"},
    {"document-access-error", "CUPS could not read the document"},
    {"document-format-error", "the document could not be read: it is damaged or not what it claims to be"},
    {"document-unprintable-error", "the document could not be printed"},
    {"job-canceled-at-device", "the job was canceled at the printer"},
    {"job-canceled-by-operator", "an administrator canceled the job"},
    {"job-canceled-by-user", "its user canceled the job"},
    {"job-completed-successfully", "the job printed"},
    {"job-completed-with-errors", "the job ended with errors"},
    {"job-completed-with-warnings", "the job ended with warnings"},
    {"job-data-insufficient", "CUPS is waiting for the rest of the document"},
    {"job-hold-until-specified", "the job is held until someone releases it or its set time comes"},
    {"job-incoming", "the document is still arriving"},
    {"job-outgoing", "CUPS is sending the job on to another server"},
    {"job-printing", "the job is printing"},
    {"job-queued", "the job waits its turn"},
    {"job-restartable", "the job can be printed again"},
    {"job-resuming", "the job is resuming"},
    {"job-stopped", "the job stopped"},
    {"job-suspended", "the job is suspended"},
    {"job-transforming", "CUPS is preparing the document for the printer"},
    {"marker-supply-empty", "the printer is out of ribbon"},
    {"marker-supply-low", "the printer's ribbon is running low"},
    {"media-empty", "the printer is out of labels"},
    {"media-jam", "labels are jammed in the printer"},
    {"media-low", "the printer is running low on labels"},
    {"media-needed", "the printer needs labels loaded"},
    {"moving-to-paused", "the queue is being paused"},
    {"offline", "the printer is offline"},
    {"other", "the printer reported a problem that it did not name"},
    {"paused", "the queue is paused, by a person or by a program"},
    {"printer-stopped", "the queue is stopped"},
    {"printer-stopped-partly", "the printer is partly stopped"},
    {"processing-to-stop-point",
     "the job was stopped before it had finished, as it is when anyone cancels or holds it"},
    {"queued-in-device", "the job waits inside the printer"},
    {"resources-are-not-ready", "the printer is not ready for the job"},
    {"shutdown", "the printer is shutting down"},
    {"spool-area-full", "CUPS's spool is full"},
    {"timed-out", "the printer did not answer in time"},
    {"toner-empty", "the printer is out of ribbon"},
    {"unsupported-document-format", "this queue cannot print this kind of document"},
};

// A new entry in the wrong place stops the build here instead of making some lookups miss. The
// order is by bytes, with a prefix first: "paused" before "printer-stopped", and that before
// "printer-stopped-partly". Equal neighbours would pass this check, but the search would then
// reach only the first of them.
static_assert(std::ranges::is_sorted(reasons, {},
                                     [](const Reason& reason) { return std::string_view(reason.keyword); }),
              "the reasons are kept in order of their keywords, to be found quickly");

// A printer's reason may say how grave it is; the words are the same.
constexpr const char* severities[] = {"-error", "-warning", "-report"};

}

namespace {

// The view borrows the bytes of `key`, which therefore has to be a named variable that outlives
// the search.
const Reason* find(const QString& keyword) {
    const QByteArray key = keyword.toUtf8();
    const auto* found = std::ranges::lower_bound(reasons, std::string_view(key.constData(), key.size()), {},
                                                 [](const Reason& reason) { return std::string_view(reason.keyword); });
    // The search gives the first keyword that is not less than the key, which need not be equal:
    // "media" lands on "media-empty" and must come back as null. A key beyond the last entry gives
    // the end, which may not be dereferenced, so that test stands first.
    return found != std::end(reasons) && key == found->keyword ? found : nullptr;
}

}

QString inWords(const QString& keyword) {
    // Some of CUPS's own keywords end as a grade does, such as "document-format-error": those are looked for whole.
    const Reason* found = find(keyword);
    for (const char* severity : severities) {
        // For "media-low-warning" the whole keyword is unknown, "-error" does not fit, and
        // "-warning" takes 8 characters off, which leaves "media-low". Endings are matched against
        // the original keyword, so at most one is removed: "media-low-error-report" is looked up
        // as "media-low-error", is not found, and ends up quoted in full.
        if (!found && keyword.endsWith(QLatin1String(severity)))
            found = find(keyword.chopped(static_cast<qsizetype>(std::char_traits<char>::length(severity))));
    }
    return found ? QString::fromUtf8(found->words) : compose("CUPS gave the reason “{}”", keyword);
}

QString inWords(const QStringList& keywords) {
    QStringList words;
    for (const QString& keyword : keywords) {
        if (keyword != u"none" && !keyword.isEmpty())
            words.append(inWords(keyword));
    }
    // Repeats are removed after the translation, because different keywords can share a sentence:
    // "toner-empty" and "marker-supply-empty" both say that the ribbon is out. The first of each
    // stays where it was, so the order CUPS gave is kept.
    words.removeDuplicates();
    return words.join("; ");
}

}
