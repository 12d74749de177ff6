/// Renders documents in processes of their own, `corvane-render`, within a `RenderBudget`: a document that renders
/// too long, takes too much memory or brings its renderer down fails its own job, and no other. A job whose stop is
/// requested ends its process at once.
///
/// One a process, shared by all jobs. `render` blocks, so call it on a worker; any number may call it at once. A
/// process renders one document at a time and then waits for the next, so that a job does not wait for the program
/// to load; one is started ahead, and one that was ended is replaced. Once the jobs stop, those that wait beside the
/// one last at work end, so that a quiet engine keeps one.
#pragma once

#include "label/LabelRenderer.h"
#include "label/RenderBudget.h"
#include "label/RenderTurns.h"

#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace corvane {

class IsolatedRenderer {
public:
    explicit IsolatedRenderer(RenderBudget budget = {}, int parallelism = LabelRenderer::defaultParallelism(),
                              QString program = IsolatedRenderer::program());
    ~IsolatedRenderer();

    /// As `LabelRenderer::render`.
    [[nodiscard]] RenderResult render(const QByteArray& document, const RenderSettings& settings,
                                      const std::stop_token& stop = {});

    /// Beside the running program in a build folder; in the program's own folder once installed.
    [[nodiscard]] static QString program();

private:
    class Child;

    [[nodiscard]] std::unique_ptr<Child> takeChild();
    void giveBack(std::unique_ptr<Child> child);
    /// Ends the processes that have waited long beside the one last at work.
    void endSurplus();
    [[nodiscard]] std::unique_ptr<Child> startChild() const;

    const RenderBudget m_budget;
    const int m_parallelism;
    const QString m_program;
    RenderTurns m_turns;
    std::mutex m_idleMutex;
    std::vector<std::unique_ptr<Child>> m_idle; // The last is taken first, as the one that was last at work.
    std::jthread m_tidying;                     // Last: it uses all of the above.
};

}
