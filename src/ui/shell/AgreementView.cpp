#include "ui/shell/AgreementView.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QScrollBar>

namespace corvane {

AgreementView::AgreementView(std::function<void()> onEndSeen, std::function<void(const QUrl& link)> onLink)
    : m_onEndSeen(std::move(onEndSeen)) {
    setAccessibleName("Agreement");
    setFrameShape(NoFrame);
    setOpenLinks(false);
    document()->setDocumentMargin(14);

    // The text may bring colours of its own, which were chosen for a white page.
    QPalette paper = palette();
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    setPalette(paper);

    connect(this, &QTextBrowser::anchorClicked, this, [this, onLink = std::move(onLink)](const QUrl& link) {
        if (link.toString().startsWith(u'#'))
            scrollToAnchor(link.fragment());
        else
            onLink(link);
    });
}

void AgreementView::paintEvent(QPaintEvent* event) {
    QTextBrowser::paintEvent(event);

    // Judged here, as only now the size is final. The scroll bar's range lags behind a long text; its size does not.
    constexpr int slack = 2;
    const double textHeight = document()->documentLayout()->documentSize().height();
    if (!document()->isEmpty() && verticalScrollBar()->value() + viewport()->height() >= textHeight - slack)
        QMetaObject::invokeMethod(this, m_onEndSeen, Qt::QueuedConnection);
}

QVariant AgreementView::loadResource(int, const QUrl& name) {
    // With no answer Qt would look among this computer's files, which a text from outside has no business with.
    if (name.scheme() == "data")
        return {};
    QImage blank(1, 1, QImage::Format_ARGB32);
    blank.fill(Qt::transparent);
    return blank;
}

}
