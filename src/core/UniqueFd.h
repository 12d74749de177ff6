/// Owns a file descriptor.
#pragma once

#include <utility>

#include <unistd.h>

namespace corvane {

// Closes the descriptor it holds when it is destroyed, reset or assigned over; -1 stands for none.
// Moving goes through `release`, which leaves -1 in the source, so the source no longer closes
// what it gave away.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        // `other` is emptied before the old value is looked at, so moving an object onto itself
        // closes nothing and keeps the descriptor.
        reset(other.release());
        return *this;
    }
    ~UniqueFd() { reset(); }

    [[nodiscard]] int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

    [[nodiscard]] int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1) {
        if (const int old = std::exchange(m_fd, fd); old >= 0)
            ::close(old);
    }

private:
    int m_fd = -1;
};

}
