#include "demo/CupsJobs.h"

#include "core/Compose.h"
#include "core/Text.h"

#include <QRegularExpression>

#include <memory>

#include <cups/cups.h>

namespace corvane {

std::optional<JobFiling::JobState> CupsJobs::state(int job) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr,
                 compose("ipp://localhost/jobs/{}", job).toUtf8().constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", std::size(wanted), nullptr,
                  wanted);
    const std::unique_ptr<ipp_t, decltype(&ippDelete)> answer(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"),
                                                              &ippDelete);
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        return JobFiling::JobState{};
    if (!answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;

    ipp_attribute_t* state = ippFindAttribute(answer.get(), "job-state", IPP_TAG_ENUM);
    if (!state)
        return std::nullopt; // An answer without a state is no answer.
    JobFiling::JobState found{.state = static_cast<ipp_jstate_t>(ippGetInteger(state, 0))};
    ipp_attribute_t* reasons = ippFindAttribute(answer.get(), "job-state-reasons", IPP_TAG_KEYWORD);
    for (int index = 0; index < ippGetCount(reasons); ++index)
        found.reasons.append(QString::fromUtf8(ippGetString(reasons, index, nullptr)));
    if (ipp_attribute_t* message = ippFindAttribute(answer.get(), "job-printer-state-message", IPP_TAG_TEXT))
        found.message = QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed();
    return found;
}

std::optional<int> CupsJobs::jobOfLp(const QString& answer) {
    static const QRegularExpression requestId(R"(request id is \S+-(\d+) \()");
    const auto job = parseInteger(requestId.match(answer).captured(1));
    return job ? std::optional(static_cast<int>(*job)) : std::nullopt;
}

}
