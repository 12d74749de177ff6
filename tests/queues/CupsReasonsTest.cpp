#include "queues/CupsReasons.h"

#include <gmock/gmock.h>

namespace corvane::test {

namespace {

/// A reason is shown in words, a printer's with its grade taken off, and one that the table lacks as CUPS gave it.
TEST(CupsReasons, EachKeywordIsToldInWordsAndAnUnknownOneAsCupsGaveIt) {
    const struct {
        const char* keyword;
        const char* words;
    } cases[] = {
        {"processing-to-stop-point",
         "the job was stopped before it had finished, as it is when anyone cancels or holds it"},
        {"job-canceled-by-user", "its user canceled the job"},
        {"aborted-by-system", "CUPS ended the job because it could not be printed"},
        {"unsupported-document-format", "this queue cannot print this kind of document"},
        {"media-empty-error", "the printer is out of labels"},
        {"media-empty-warning", "the printer is out of labels"},
        {"paused", "the queue is paused, by a person or by a program"},
        {"cups-missing-filter-warning", "CUPS lacks a filter that this queue needs"},
        // CUPS's own, which end as a grade does.
        {"document-format-error", "the document could not be read: it is damaged or not what it claims to be"},
        {"compression-error", "the document could not be unpacked"},
        // The first and the last of the table, where a search slips first.
        {"aborted-by-system", "CUPS ended the job because it could not be printed"},
        {"unsupported-document-format", "this queue cannot print this kind of document"},
        {"zzz-made-up", "CUPS gave the reason “zzz-made-up”"},
        {"-error", "CUPS gave the reason “-error”"},
        {"media", "CUPS gave the reason “media”"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(CupsReasons::inWords(QString(row.keyword)), row.words) << row.keyword;
}

TEST(CupsReasons, ALineOfReasonsLeavesOutNoneAndSaysEachOnce) {
    EXPECT_EQ(CupsReasons::inWords(QStringList{"none"}), "");
    EXPECT_EQ(CupsReasons::inWords(QStringList{}), "");
    EXPECT_EQ(CupsReasons::inWords(QStringList{"none", "media-jam-error", "media-jam-report", "offline-report"}),
              "labels are jammed in the printer; the printer is offline");
}

}

}
