/// The jobs of an endurance run and what each client was told about them. Shared by the clients, which fill it from
/// their own threads, and the verdicts, which read it once they have ended.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <mutex>

namespace corvane::endurance {

enum class Route { cups, engine };

/// What the client was last told.
enum class Outcome {
    pending, // Not yet sent.
    printed, // IPP 0x0000, or CUPS says "completed".
    failed,  // An error status, no answer, a refused submission, or CUPS cancelled or aborted it.
    kept,    // CUPS still holds it, to try again.
    lost,    // CUPS took it and then had no record of it: a killed cupsd had not saved it.
};

struct Job {
    int number = 0;
    int station = 0; // Of `Floor::stations()`.
    Route route = Route::engine;
    int labels = 1; // A long job has many, each with a picture: one that faults catch while CUPS sends it.
    Outcome outcome = Outcome::pending;
    QString detail; // The status, CUPS's state or the error.

    /// The text printed into the label, by which it is found again: "EJ0042".
    [[nodiscard]] QString tag() const;
};

/// A ZPL label that carries the tag as text in the printer's own font.
[[nodiscard]] QByteArray labelFor(const QString& tag);

/// The job's labels, each with its tag; those of a long job with a picture of 4 KB too.
[[nodiscard]] QByteArray documentFor(const Job& job);

class JobBook {
public:
    explicit JobBook(QList<Job> jobs) : m_jobs(std::move(jobs)) {}

    [[nodiscard]] Job get(int index) const;
    void settle(int index, Outcome outcome, const QString& detail);
    [[nodiscard]] QList<Job> all() const;
    [[nodiscard]] int sent() const;

private:
    mutable std::mutex m_mutex;
    QList<Job> m_jobs;
};

}
