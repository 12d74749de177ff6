/// Shows the agreement, and tells when its end has been on the screen. It never leaves that text.
#pragma once

#include <QTextBrowser>

#include <functional>

namespace corvane {

class AgreementView : public QTextBrowser {
public:
    AgreementView(std::function<void()> onEndSeen, std::function<void(const QUrl& link)> onLink);

protected:
    void paintEvent(QPaintEvent* event) override;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    const std::function<void()> m_onEndSeen;
};

}
