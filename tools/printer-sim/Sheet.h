/// What a simulated printer prints of its own accord, in answer to a tool rather than a job: its configuration page,
/// or the blank labels that it feeds to find their edges. Kept apart from the labels of jobs, which tests count.
#pragma once

#include <QImage>
#include <QSize>
#include <QStringList>

#include <vector>

namespace corvane::sim {

struct Sheet {
    enum class Kind { configuration, calibration, files };

    Kind kind = Kind::configuration;
    QSize labelSize; // In dots.
    int gapDots = 0;
    int dpi = 203;
    QStringList lines; // What a configuration page or the list of files says.
    int labelsFed = 0; // By a calibration.

    /// "configuration" or "calibration".
    [[nodiscard]] QString kindName() const;

    /// 8-bit grey, black on white labels on a grey liner. The text is drawn in a program that has a
    /// `QGuiApplication`, since fonts need one; elsewhere only the paper is.
    [[nodiscard]] QImage image() const;
    [[nodiscard]] bool savePng(const QString& path) const;
};

/// A program's arguments with Qt's offscreen platform added, for a `QGuiApplication` that draws the text of sheets
/// without a display. Lives as long as the application.
class OffscreenArguments {
public:
    OffscreenArguments(int argc, char** argv);

    [[nodiscard]] int& count() { return m_count; }
    [[nodiscard]] char** values() { return m_values.data(); }

private:
    std::vector<char*> m_values;
    int m_count;
};

}
