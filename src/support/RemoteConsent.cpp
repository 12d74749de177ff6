#include "support/RemoteConsent.h"

namespace corvane {

void RemoteConsent::setAutoApproveCommands(bool isOn) {
    if (std::exchange(m_autoApproveCommands, isOn) != isOn)
        emit autoApproveChanged();
}

void RemoteConsent::endSession() {
    std::exchange(m_session, {}).request_stop();
    for (const Question& question : std::exchange(m_questions, {}))
        question.reply.complete(ConsentAnswer::refused);
    emit openQuestionChanged();
    setAutoApproveCommands(false);
}

QCoro::Task<ConsentAnswer> RemoteConsent::ask(ConsentRequest request) {
    const std::stop_token asked = session();
    const Completion<ConsentAnswer> reply;
    m_questions.append({std::move(request), reply});
    if (m_questions.size() == 1)
        emit openQuestionChanged();

    const ConsentAnswer given = co_await reply.wait();
    co_return asked.stop_requested() ? ConsentAnswer::refused : given;
}

std::optional<ConsentRequest> RemoteConsent::openQuestion() const {
    return m_questions.isEmpty() ? std::nullopt : std::optional(m_questions.first().request);
}

void RemoteConsent::answer(ConsentAnswer answer) {
    if (m_questions.isEmpty())
        return;
    m_questions.takeFirst().reply.complete(answer);
    emit openQuestionChanged();
}

}
