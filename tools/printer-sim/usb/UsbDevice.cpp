/*
 * Queues each transfer that a program submits and moves its bytes only when a program reaps, in
 * the order of submission. One program at a time owns the interface, and the printer's session
 * lives exactly as long as that ownership. Bulk transfers claim the interface first, so an
 * unfinished one implies an open session. Release, discard and disconnect mark transfers as
 * finished but leave them in the list until they are reaped or their program is forgotten.
 */
#include "printer-sim/usb/UsbDevice.h"

#include <algorithm>
#include <cstring>

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

namespace corvane::sim {

namespace {

constexpr int setupPacketSize = 8;

/// A copy of the `size` bytes that the pointer at `offset` of `parent` points to in the client. What is changed in it
/// goes back with the ioctl's answer. Null when the client has died.
Ref<UMockdevIoctlData> pointee(UMockdevIoctlData* parent, size_t offset, size_t size) {
    return Ref<UMockdevIoctlData>(umockdev_ioctl_data_resolve(parent, offset, size, nullptr));
}

template <typename Argument>
Ref<UMockdevIoctlData> argumentOf(UMockdevIoctlClient* client) {
    return pointee(umockdev_ioctl_client_get_arg(client), 0, sizeof(Argument));
}

/// Hands the ioctl's argument to `use`, which returns the error number.
template <typename Argument>
int withArgument(UMockdevIoctlClient* client, const auto& use) {
    const Ref<UMockdevIoctlData> argument = argumentOf<Argument>(client);
    return argument ? use(*reinterpret_cast<Argument*>(argument->data)) : EFAULT;
}

}

usbdevfs_urb& UsbDevice::Transfer::urb() const {
    return *reinterpret_cast<usbdevfs_urb*>(request->data);
}

// The first result stands: a discarded transfer keeps its ENOENT when the cable is pulled later.
// As in the kernel, the status is the negative error number.
void UsbDevice::Transfer::finish(int error) {
    if (!std::exchange(isFinished, true))
        urb().status = -error;
}

UsbDevice::UsbDevice(SimulatedPrinter& printer, UsbConditions& conditions, std::function<void()> pullCable)
    : m_printer(printer), m_conditions(conditions), m_pullCable(std::move(pullCable)) {}

int UsbDevice::handle(UMockdevIoctlClient* client) {
    const auto request = unsigned(umockdev_ioctl_client_get_request(client));
    // Comes before the check of the connection, because transfers that a pulled cable has ended
    // can still be collected.
    if (request == USBDEVFS_REAPURBNDELAY)
        return reap(client);
    if (!m_isConnected)
        return ENODEV;

    switch (request) {
    case USBDEVFS_GET_CAPABILITIES:
        return withArgument<quint32>(client, [](quint32& capabilities) {
            capabilities = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                           USBDEVFS_CAP_BULK_SCATTER_GATHER | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
            return 0;
        });
    case USBDEVFS_DISCONNECT_CLAIM: m_hasKernelDriver = false; return claim(client);
    case USBDEVFS_CLAIMINTERFACE: return claim(client);
    case USBDEVFS_RELEASEINTERFACE: return release(client);
    case USBDEVFS_GETDRIVER: return reportDriver(client);
    case USBDEVFS_IOCTL: return commandDriver(client);
    case USBDEVFS_SUBMITURB: return submit(client);
    case USBDEVFS_DISCARDURB: return discard(client);
    case USBDEVFS_SETCONFIGURATION:
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESET: return 0;
    default: return ENOTTY;
    }
}

void UsbDevice::forget(UMockdevIoctlClient* client) {
    std::ignore = release(client);
    std::erase_if(m_transfers, [&](const Transfer& transfer) { return transfer.client == client; });
}

void UsbDevice::disconnect() {
    m_isConnected = false;
    m_session.reset();
    m_owner = nullptr;
    // None may stay unfinished, or advanceTransfers would use the session that is gone. Nothing is
    // erased, because a pulled cable brings control here from inside that function's loop over the
    // list.
    for (Transfer& transfer : m_transfers)
        transfer.finish(ESHUTDOWN);
}

int UsbDevice::claim(UMockdevIoctlClient* client) {
    // A repeated claim keeps the open session. `submit` relies on this, as it claims for each bulk
    // transfer.
    if (m_owner == client)
        return 0;
    if (m_conditions.isBusy || m_owner || m_hasKernelDriver) {
        ++m_conditions.refusedClaims;
        return EBUSY;
    }
    m_owner = client;
    m_session = m_printer.open(Transport::usb);
    return 0;
}

int UsbDevice::release(UMockdevIoctlClient* client) {
    if (m_owner != client)
        return EINVAL;
    for (Transfer& transfer : m_transfers) {
        if (transfer.client == client)
            transfer.finish(ENOENT);
    }
    // Must come before the reset, which would lose the answers that the session still holds.
    m_unread += m_session->read();
    m_session.reset();
    m_owner = nullptr;
    return 0;
}

int UsbDevice::reportDriver(UMockdevIoctlClient* client) const {
    const bool isClaimed = m_conditions.isBusy || m_owner;
    if (!isClaimed && !m_hasKernelDriver)
        return ENODATA;
    return withArgument<usbdevfs_getdriver>(client, [&](usbdevfs_getdriver& answer) {
        qstrcpy(answer.driver, isClaimed ? "usbfs" : "usblp");
        return 0;
    });
}

int UsbDevice::commandDriver(UMockdevIoctlClient* client) {
    return withArgument<usbdevfs_ioctl>(client, [&](const usbdevfs_ioctl& command) {
        if (command.ioctl_code == USBDEVFS_DISCONNECT)
            return std::exchange(m_hasKernelDriver, false) ? 0 : ENODATA;
        // With an owner, the flag is left alone. Without one, the driver ends up attached either
        // way, and EBUSY tells that it already was.
        if (command.ioctl_code == USBDEVFS_CONNECT)
            return m_owner || std::exchange(m_hasKernelDriver, true) ? EBUSY : 0;
        return ENOTTY;
    });
}

int UsbDevice::submit(UMockdevIoctlClient* client) {
    Transfer transfer{.client = client, .request = argumentOf<usbdevfs_urb>(client)};
    if (!transfer.request)
        return EFAULT;
    usbdevfs_urb& urb = transfer.urb();
    if (urb.type != USBDEVFS_URB_TYPE_CONTROL) {
        if (urb.endpoint != bulkOutEndpoint && urb.endpoint != bulkInEndpoint)
            return ENOENT;
        if (const int error = claim(client))
            return error;
    }
    // An empty transfer is finished at once, so the functions that move data find a buffer in each
    // transfer they are given.
    if (urb.buffer_length > 0) {
        transfer.buffer = pointee(transfer.request.get(), offsetof(usbdevfs_urb, buffer), size_t(urb.buffer_length));
        if (!transfer.buffer)
            return EFAULT;
    } else {
        transfer.finish(0);
    }
    urb.actual_length = 0;
    m_transfers.push_back(std::move(transfer));
    return 0;
}

int UsbDevice::reap(UMockdevIoctlClient* client) {
    advanceTransfers();
    const auto finished = std::ranges::find_if(
        m_transfers, [&](const Transfer& transfer) { return transfer.client == client && transfer.isFinished; });
    if (finished == m_transfers.end())
        return m_isConnected ? EAGAIN : ENODEV;
    const Ref<UMockdevIoctlData> result = argumentOf<void*>(client);
    if (!result)
        return EFAULT;
    // The program recognises its transfer by the address of its request. The erase lets go of that
    // request, so it comes after.
    umockdev_ioctl_data_set_ptr(result.get(), 0, finished->request.get());
    m_transfers.erase(finished);
    return 0;
}

int UsbDevice::discard(UMockdevIoctlClient* client) {
    gulong address = 0;
    // The argument is itself the request's address in the client, so it is compared, not followed.
    // A transfer that has finished gives EINVAL and still waits to be reaped.
    std::memcpy(&address, umockdev_ioctl_client_get_arg(client)->data, sizeof address);
    for (Transfer& transfer : m_transfers) {
        if (transfer.client == client && transfer.request->client_addr == address && !transfer.isFinished) {
            transfer.finish(ENOENT);
            return 0;
        }
    }
    return EINVAL;
}

void UsbDevice::advanceTransfers() {
    for (Transfer& transfer : m_transfers) {
        if (transfer.isFinished)
            continue;
        if (transfer.urb().type == USBDEVFS_URB_TYPE_CONTROL)
            control(transfer);
        else if (transfer.urb().endpoint == bulkOutEndpoint)
            bulkOut(transfer);
        else
            bulkIn(transfer);
    }
}

void UsbDevice::control(Transfer& transfer) const {
    // The buffer begins with the setup packet, and the reply goes behind it. A buffer of 17 bytes
    // has room for 9, so a reply of 18 is cut to 9, and actual_length is 9 too. A buffer shorter
    // than the packet ends in EPIPE.
    const int room = transfer.buffer->data_len - setupPacketSize;
    const auto reply = room < 0 ? std::nullopt : controlReply(m_printer.identity(), transfer.buffer->data);
    if (!reply)
        return transfer.finish(EPIPE);
    transfer.urb().actual_length = std::min(room, int(reply->size()));
    std::memcpy(transfer.buffer->data + setupPacketSize, reply->data(), size_t(transfer.urb().actual_length));
    transfer.finish(0);
}

void UsbDevice::bulkOut(Transfer& transfer) {
    usbdevfs_urb& urb = transfer.urb();
    std::optional<qsizetype>& fuse = m_conditions.bytesUntilUnplugged;
    // With 1000 bytes left, room for 512 and a fuse of 300, 300 are written and the cable is
    // pulled. Without the fuse, 512 are written and a later reap goes on from there.
    const qsizetype size = std::min(
        {qsizetype(urb.buffer_length - urb.actual_length), m_session->room(), fuse.value_or(Session::unlimited)});
    m_session->write({transfer.buffer->data + urb.actual_length, size});
    urb.actual_length += int(size);

    // The fuse is reset first, since the conditions outlast a replug and a fuse at zero would
    // unplug the next device at its first bulk write. The callback ends the session, so it is not
    // asked for its link afterwards.
    if (fuse && (*fuse -= size) == 0) {
        fuse.reset();
        m_pullCable();
    } else if (m_session->link() != Session::Link::up) {
        transfer.finish(EPIPE);
    } else if (urb.actual_length == urb.buffer_length) {
        transfer.finish(0);
    }
}

void UsbDevice::bulkIn(Transfer& transfer) {
    usbdevfs_urb& urb = transfer.urb();
    // Waiting bytes are delivered even when the link is down; EPIPE comes once none are left. Of
    // 100 bytes, a buffer of 64 takes 64 and the next transfer 36. With no data on a working link,
    // the transfer stays pending.
    m_unread += m_session->read();
    if (!m_unread.isEmpty()) {
        urb.actual_length = std::min(urb.buffer_length, int(m_unread.size()));
        std::memcpy(transfer.buffer->data, m_unread.constData(), size_t(urb.actual_length));
        m_unread.remove(0, urb.actual_length);
        transfer.finish(0);
    } else if (m_session->link() != Session::Link::up) {
        transfer.finish(EPIPE);
    }
}

}
