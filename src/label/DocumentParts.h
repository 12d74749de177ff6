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

/// Whether the body holds fewer than the `documents` that CUPS holds for its job. CUPS starts the backend of a job of
/// several files once and writes what its filters make of each into it, but a file that needs none of its filters (a
/// picture) it sends only as the job's first, and then nothing after it. A raster may hold the next raster's signature
/// between its pages, or by chance inside one: each is counted, so that a job is never refused for a document that it
/// holds. The printer's languages come file by file, each in its own request, and are never short.
[[nodiscard]] bool lacksDocuments(QByteArrayView body, int documents);

}
