/// The print engine: an IPP printer service for every printer that this computer can reach. This front door makes
/// the parts and routes each HTTP request to one of them. One for the engine's process; main thread.
#pragma once

#include "core/Outcome.h"
#include "core/Runtime.h"
#include "engine/EngineTick.h"
#include "engine/HeldJobs.h"
#include "engine/JobPrinter.h"
#include "engine/PrinterSender.h"
#include "engine/RelayService.h"
#include "engine/RequestGuard.h"
#include "engine/ServedPrinters.h"
#include "engine/http/HttpListener.h"
#include "engine/ipp/IppService.h"
#include "label/LabelSizeStore.h"
#include "platform/Platform.h"
#include "queues/EngineQueueKeeper.h"

namespace corvane {

class PrintEngineServer {
public:
    /// `socket` is for the search for network printers that have moved.
    PrintEngineServer(Runtime runtime, Platform platform, Links& links, ProbeSocket& socket);

    /// Opens port 6311 and begins to look for printers. Fails when another engine has the port.
    [[nodiscard]] Outcome start();

    /// Begins to look for printers without opening the port: requests then come through `answer` only. Takes up
    /// the jobs that the engine before it held.
    void startServing();

    /// Before the process ends. A job that was cut off, or left unanswered, would be sent again and print twice.
    QCoro::Task<> finish() { return m_sender.finish(); }

    /// Nothing for a request that gets no answer, only a closed connection.
    QCoro::Task<std::optional<HttpResponse>> answer(HttpRequest request);

    /// Judges a request by its header, before its body is read: what web pages send is refused, and so is what a
    /// route would refuse anyway. Every request that comes through the port has passed here.
    [[nodiscard]] HttpAdmission admit(const HttpRequest& head) const;

    /// This computer's name in lower case, ending in ".local".
    [[nodiscard]] const QString& hostName() const { return m_hostName; }

private:
    QCoro::Task<> beginServing();
    [[nodiscard]] RequestGuard::ThisComputer thisComputer() const;

    const QString m_hostName;
    const QString m_systemHostName;
    const NetworkFacts& m_network;
    Bonjour& m_bonjour;
    ServedPrinters m_served;
    LabelSizeStore m_sizes;
    PrinterSender m_sender;
    HeldJobs m_held;
    PrinterTurns m_turns; // Print jobs and what the relay sends wait in the same lines.
    JobPrinter m_printer;
    IppService m_ipp;
    RelayService m_relay;
    EngineQueueKeeper m_keeper;
    EngineTick m_tick;
    HttpListener m_listener;
};

}
