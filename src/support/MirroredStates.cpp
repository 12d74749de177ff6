#include "support/MirroredStates.h"

#include "core/Compose.h"

#include <QTextBoundaryFinder>

namespace corvane {

QString mirroredTranscript(const QString& transcript, const QString& noun) {
    constexpr int keptCharacters = 6000;

    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, transcript);
    characters.toEnd();
    for (int kept = 0; kept < keptCharacters && characters.position() > 0; ++kept)
        characters.toPreviousBoundary();
    if (characters.position() <= 0)
        return transcript;
    return compose("… ({} truncated) …\n{}", noun, transcript.sliced(characters.position()));
}

}
