/// The documents that one body holds, in their order. CUPS's filters write each document of a job of several in turn
/// into the one stream that its backend sends as one document: PDFs one after another, or pictures as they are. A
/// document ends where its own format says, and only where another that is told by its signature follows. Pure.
#pragma once

#include <QByteArrayView>
#include <QList>

namespace corvane::DocumentParts {

/// The body itself when it holds one document, or when what follows one is not another. The blanks that a writer
/// leaves at a document's end stay with it.
[[nodiscard]] QList<QByteArrayView> split(QByteArrayView body);

}
