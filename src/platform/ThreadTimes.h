/// How much processor time each thread of a process has had: the time that it spent at work, which a busy computer
/// does not stretch as it stretches the clock. Plain functions, for any thread.
///
/// A back end reads the kernel's account of the process's threads: on Linux `/proc/<pid>/task`.
#pragma once

#include "core/Time.h"

#include <QHash>

namespace corvane::ThreadTimes {

/// By thread id, each thread's time in and for the process. Empty when the process has ended or cannot be read.
[[nodiscard]] QHash<qint64, Duration> of(qint64 pid);

}
