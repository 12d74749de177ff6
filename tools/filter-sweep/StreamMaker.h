/// Makes raw printer data for trying the raw command filter against the simulated printer: label programs of both
/// languages, with images whose counts are right or wrong, spoilt here and there by commands that reach past the label,
/// control characters, line ends in other places, and stray bytes. The same seed makes the same streams. One thread.
#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <random>

namespace corvane::sweep {

class StreamMaker {
public:
    explicit StreamMaker(quint32 seed) : m_random(seed) {}

    /// One stream of a few labels and stray pieces.
    [[nodiscard]] QByteArray stream();

    /// A stream cut into two jobs at any byte.
    [[nodiscard]] std::pair<QByteArray, QByteArray> twoJobs();

private:
    [[nodiscard]] int below(int bound);
    [[nodiscard]] bool chance(int percent) { return below(100) < percent; }
    [[nodiscard]] QByteArray pick(const QByteArrayList& choices) { return choices[below(int(choices.size()))]; }

    [[nodiscard]] QByteArray tsplLabel();
    [[nodiscard]] QByteArray zplLabel();
    [[nodiscard]] QByteArray lineEnd();
    [[nodiscard]] QByteArray count(qsizetype right);
    [[nodiscard]] QByteArray pixels(qsizetype size);
    [[nodiscard]] QByteArray bitmap();
    [[nodiscard]] QByteArray binaryGraphic();
    [[nodiscard]] QByteArray afterImage();
    [[nodiscard]] QByteArray textGraphic();
    [[nodiscard]] QByteArray stray();
    [[nodiscard]] QByteArray spoilt(QByteArray piece);

    std::mt19937 m_random;
};

}
