/*
 * Describes the exception being handled: its type, its reason if it has one, and the current call
 * stack, one line of text for each frame.
 */
#include "core/Compose.h"
#include "platform/Crashes.h"

#include <QFileInfo>

#include <array>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

namespace corvane::Crashes {

namespace {

QString demangled(const char* name) {
    // The result comes from malloc, hence `free`. It is null for a name that cannot be demangled,
    // and then the raw name is used.
    const std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, nullptr),
                                                               &std::free);
    return QString::fromUtf8(readable ? readable.get() : name);
}

/// Where no symbol is exported, the offset counts from the library's start, as `addr2line` wants it.
QString describeFrame(int number, void* address) {
    Dl_info place{};
    const QString library = ::dladdr(address, &place) ? QFileInfo(place.dli_fname).fileName() : QString("???");
    const auto start = quintptr(place.dli_sname ? place.dli_saddr : place.dli_fbase);
    return compose("{} {} 0x{} {} + {}", number, library, QString::number(quintptr(address), 16),
                   place.dli_sname ? demangled(place.dli_sname) : library, quintptr(address) - start);
}

}

std::optional<ThrownException> currentException() {
    const std::type_info* type = abi::__cxa_current_exception_type();
    // Without this check, the bare `throw` below would terminate the process when no exception is
    // being handled.
    if (!type)
        return std::nullopt;

    ThrownException result{.name = demangled(type->name())};
    try {
        throw;
    } catch (const std::exception& exception) {
        result.reason = QString::fromUtf8(exception.what());
    } catch (...) {
        // Other types have no reason to give.
    }

    // This is the stack of the present call, cut at 500 frames. The frames that threw are on it
    // only if nothing has been unwound yet.
    std::array<void*, 500> addresses{};
    const int count = ::backtrace(addresses.data(), int(addresses.size()));
    for (int number = 0; number < count; ++number)
        result.callStack.append(describeFrame(number, addresses[std::size_t(number)]));
    return result;
}

}
