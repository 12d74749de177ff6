/// Makes raw printer data for trying the raw command filter against the simulated printer: label programs of both
/// languages, with images of every size up to a whole label's whose counts are right or wrong, spoilt here and there by
/// commands that reach past the label (settings, networks, files and programs, lights, replies, firmware, in any case),
/// control characters, line ends in other places, stray bytes, and images whose bytes hold a decoy for a printer or
/// filter that counts them wrong. And plain label programs, as label software sends them, which must print. The same
/// seed makes the same streams. One thread.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QSize>

#include <random>

namespace corvane::sweep {

class StreamMaker {
public:
    explicit StreamMaker(quint32 seed);

    /// One stream of a few labels and stray pieces.
    [[nodiscard]] QByteArray stream();

    /// A label program as label software sends it, in one job or a few: its set-up, fields and images of any size.
    [[nodiscard]] QByteArrayList labelProgram();

    [[nodiscard]] int below(int bound);

private:
    [[nodiscard]] bool chance(int percent) { return below(100) < percent; }
    [[nodiscard]] QByteArray pick(const QByteArrayList& choices) { return choices[below(int(choices.size()))]; }

    [[nodiscard]] QByteArray tsplLabel();
    [[nodiscard]] QByteArray zplLabel();
    [[nodiscard]] QByteArray lineEnd();
    [[nodiscard]] QByteArray count(qsizetype right);
    [[nodiscard]] QByteArray pixels(qsizetype size);
    [[nodiscard]] QByteArray reachingCommand();
    [[nodiscard]] QSize imageSize();
    [[nodiscard]] QByteArray bitmap();
    [[nodiscard]] QByteArray binaryGraphic();
    [[nodiscard]] QByteArray decoyed(const QByteArray& header, qsizetype size, QList<qsizetype> misreadings,
                                     bool isZpl);
    [[nodiscard]] QByteArray afterImage();
    [[nodiscard]] QByteArray textGraphic();
    [[nodiscard]] QByteArray stray();
    [[nodiscard]] QByteArray spoilt(QByteArray piece);

    std::mt19937 m_random;
    QByteArray m_pool; // Random bytes, from which pictures take their dots.
};

}
