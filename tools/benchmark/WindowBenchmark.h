/// The windowed application, from outside: how soon its window is up, and how long its main thread is ever held.
#pragma once

namespace corvane::benchmark {

void measureWindow();

}
