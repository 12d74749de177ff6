// The relay's route parser and raw command filter, which see whatever another computer sends.

#include "share/RawCommandFilter.h"
#include "share/RelayProtocol.h"

#include <cstdint>
#include <cstdlib>

using namespace corvane;

namespace {

void require(bool condition) {
    if (!condition)
        std::abort();
}

void checkRoute(const QByteArray& method, const QByteArray& path) {
    using Kind = RelayRoute::Kind;
    const RelayRoute route = RelayRoute::parse(method, path);
    const bool sends = route.kind == Kind::action || route.kind == Kind::raw;
    require(!sends || method == "POST");
    require(route.transport.isEmpty() != (sends || route.kind == Kind::info));
    require(!route.serial.contains(u'/'));
}

void checkFilter(const QByteArray& data) {
    // Nothing that follows a forbidden command can hide it; and data that may go ends where a command may begin, so
    // that nothing of it can hide one that follows.
    require(RawCommandFilter::check("KILL\"*\"\n" + data).has_value());
    if (!RawCommandFilter::check(data))
        require(RawCommandFilter::check(data + "\nKILL\"*\"\n").has_value());
}

}

/// The first byte chooses a beginning, so that no effort goes into finding the long words.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const QByteArrayList beginnings{"", "BITMAP 0,0,", "^GFB,", "/vel/v1/", "/vel/v1/printers/S/usb/"};
    static const QByteArrayList endings{"", "/capabilities", "/label-sizes", "/info?refresh=1", "/action", "/raw"};
    if (size == 0)
        return 0;
    QByteArray input = beginnings[data[0] % beginnings.size()];
    input.append(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    input.squeeze(); // Or reading past the end would go unnoticed.

    checkFilter(input);
    for (const char* method : {"GET", "POST"})
        checkRoute(method, input + endings[data[0] % endings.size()]);
    return 0;
}
