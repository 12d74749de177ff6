/*
 * Fetches a queue's PPD from the CUPS scheduler over HTTP and supplies the paths and patterns that
 * the shared POSIX code needs on Linux. queuePPD opens a connection, request sends the GET and
 * waits for a final status, and readBody then takes the content from the same connection, so the
 * three must run in that order.
 */
#include "platform/linux/LinuxPrintSystem.h"

#include "core/Files.h"
#include "core/Mac.h"
#include "platform/SchedulerConnection.h"

#include <array>
#include <memory>

#include <cups/cups.h>

namespace corvane {

namespace {

constexpr Duration schedulerTimeout = 10s;

/// The library does the percent-encoding.
http_status_t request(http_t* connection, const QByteArray& resource) {
    httpClearFields(connection);
    if (httpGet(connection, resource.constData()) != 0)
        return HTTP_STATUS_ERROR;
    // CONTINUE stands for no final status yet. A wait that times out leaves it so, and queuePPD
    // then reports unreadable. The limit holds for each wait, not for the whole exchange.
    http_status_t status = HTTP_STATUS_CONTINUE;
    // httpUpdate itself would wait for ever for a scheduler that hangs.
    while (status == HTTP_STATUS_CONTINUE &&
           httpWait(connection, static_cast<int>(wholeMilliseconds(schedulerTimeout))))
        status = httpUpdate(connection);
    return status;
}

/// Nothing unless all of it arrived: half a PPD must never be kept as a queue's rollback copy.
std::optional<QByteArray> readBody(http_t* connection) {
    const off_t length = httpGetLength2(connection);
    QByteArray body;
    std::array<char, 16384> buffer{};
    while (body.size() < length) {
        // A body of 40000 bytes takes at least three reads; if the connection ends after 32768,
        // the result is nothing.
        const ssize_t count = httpRead2(connection, buffer.data(), buffer.size());
        if (count <= 0)
            return std::nullopt;
        body.append(buffer.data(), count);
    }
    return body;
}

}

LinuxPrintSystem::LinuxPrintSystem(ProcessRunner& tools)
    : PosixPrintSystem(tools, {.ppdGenerator = "/usr/bin/driverless",
                               // The scheduler gives a backend its device URI as its name.
                               .usbBackendPattern = "^usb://[^ ]*[?&]serial=[^& ]*"}) {}

PrintFolders LinuxPrintSystem::folders() const {
    return {.vendorPPDs = "/usr/share/ppd/corvane", .backends = "/usr/lib/cups/backend"};
}

QString LinuxPrintSystem::bluetoothURI(const QString& mac) const {
    return "bluetooth://" + macKey(mac);
}

QueuePPD LinuxPrintSystem::queuePPD(const QString& queue) const {
    using enum QueuePPD::State;

    // The name becomes part of the path that is asked for, so one that could lead elsewhere is
    // never sent.
    if (!Files::isPlainFileName(queue))
        return {.state = none};
    const SchedulerConnection connection = connectToScheduler(schedulerTimeout);
    if (!connection)
        return {.state = unreadable};

    const http_status_t status = request(connection.get(), "/printers/" + queue.toUtf8() + ".ppd");
    if (status == HTTP_STATUS_NOT_FOUND)
        return {.state = none};
    // Any other failure leaves open whether the queue has a PPD, so it must not pass for none.
    const auto body = status == HTTP_STATUS_OK ? readBody(connection.get()) : std::nullopt;
    return body ? QueuePPD{.state = found, .content = *body} : QueuePPD{.state = unreadable};
}

}
