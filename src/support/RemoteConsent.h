/// What the user allows support to do: the questions that wait for an answer, one at a time, and auto-approve. Neither
/// outlasts the support session in which it arose. Main thread only.
#pragma once

#include "core/Completion.h"

#include <QList>

#include <stop_token>

namespace corvane {

struct ConsentRequest {
    enum class Kind {
        printerCommand, // Its dialog also offers auto-approve.
        destructiveAction,
    };

    Kind kind = Kind::printerCommand;
    QString message;
};

enum class ConsentAnswer { refused, approved, approvedFromNowOn };

class RemoteConsent : public QObject {
    Q_OBJECT

public:
    [[nodiscard]] bool autoApproveCommands() const { return m_autoApproveCommands; }
    void setAutoApproveCommands(bool isOn);

    /// Stopped when the present session ends.
    [[nodiscard]] std::stop_token session() const { return m_session.get_token(); }
    /// Refuses every open question, and turns auto-approve off.
    void endSession();

    QCoro::Task<ConsentAnswer> ask(ConsentRequest request);

    /// The one that is on screen.
    [[nodiscard]] std::optional<ConsentRequest> openQuestion() const;
    void answer(ConsentAnswer answer);

signals:
    void autoApproveChanged();
    void openQuestionChanged();

private:
    struct Question {
        ConsentRequest request;
        Completion<ConsentAnswer> reply;
    };

    bool m_autoApproveCommands = false;
    std::stop_source m_session;
    QList<Question> m_questions;
};

}
