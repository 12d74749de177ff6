/// How a program on a test host is an ordinary user and can still build hosts and networks.
///
/// It gives up root but keeps root's capabilities permitted and not effective. Product code in the same process, and
/// every program that it starts, therefore meets the same refusals as a user does.
#pragma once

#include <functional>

namespace corvane::testhost {

/// For the top of `main`: returns only on a test host, as its ordinary user, with umockdev's library loaded. Anywhere
/// else it starts this program again on a new test host.
void enterTestHost(char** argv);

/// Runs `action` with the capabilities effective, on this thread only.
void withCapabilities(const std::function<void()>& action);

/// For a child between fork and exec.
void becomeRoot();

}
