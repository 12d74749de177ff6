/*
 * Offers advertising, browsing, resolving and the host's name on top of the Avahi clients, which
 * run on bus threads of their own. The advertiser and the follower of the host's name start at
 * first use and then stay, while a browse or a watch has a browser for as long as it lasts.
 * Results cross threads by posted actions, by a mutex, or by waiting until the thread has ended.
 */
#include "platform/linux/AvahiBonjour.h"

#include "platform/linux/Avahi.h"
#include "platform/linux/AvahiBrowser.h"

#include <future>

namespace corvane {

namespace {

class AvahiWatch final : public BonjourWatch {
public:
    explicit AvahiWatch(const QString& type) : m_browser(type, handlers()) {}

private:
    AvahiBrowser::Handlers handlers() {
        // The handlers run on the browser's thread; queueing brings each action to the thread of
        // the watch. Qt drops actions still queued for an object that is destroyed.
        const auto post = [this](auto action) { QMetaObject::invokeMethod(this, action, Qt::QueuedConnection); };
        return {.onServices = [=, this](const QList<BonjourService>& all) { post([=, this] { publish(all); }); },
                .onFailure = [=, this](const QString& reason) { post([=, this] { emit failed(reason); }); }};
    }

    BusThread<AvahiBrowser> m_browser;
};

}

void AvahiBonjour::advertise(const QList<BonjourAdvertisement>& advertisements) {
    std::call_once(m_advertiserStarted, [this] { m_advertiser.emplace(); });
    m_advertiser->post([advertisements](AvahiAdvertiser& advertiser) { advertiser.setAdvertisements(advertisements); });
}

Bonjour::BrowseResult AvahiBonjour::browse(const QString& type, Duration duration) {
    BrowseResult result; // The browser's thread has it to itself until that thread has ended.
    // A promise can be set only once and throws at a second try, yet the browser may report
    // several failures. The last reason is the one that stays.
    std::once_flag firstFailure;
    std::promise<void> failure;
    const std::future<void> failed = failure.get_future();
    const auto note = [&](const QString& name) {
        result.names.append(name);
        result.answerBytes += name.toUtf8().size();
    };
    const auto giveUp = [&](const QString& reason) {
        result.error = reason;
        std::call_once(firstFailure, [&] { failure.set_value(); });
    };
    {
        const BusThread<AvahiBrowser> browser(type, AvahiBrowser::Handlers{.onSighting = note, .onFailure = giveUp});
        // Waits the whole duration unless a failure ends it early; leaving the block then ends the
        // browser's thread, before `result` is touched here.
        failed.wait_for(duration);
    }
    // A name can be sighted more than once, for instance on two interfaces. It is listed once, but
    // `answerBytes` keeps the size of every sighting.
    result.names.removeDuplicates();
    return result;
}

Bonjour::ResolveResult AvahiBonjour::resolve(const QString& name, const QString& type, Duration timeout) {
    return Avahi::resolveService(name, type, timeout);
}

std::unique_ptr<BonjourWatch> AvahiBonjour::watch(const QString& type) {
    return std::make_unique<AvahiWatch>(type);
}

QString AvahiBonjour::hostName() {
    std::call_once(m_hostNameFollowed, [this] {
        m_hostNameFollower.emplace([this](const QString& name) {
            const std::scoped_lock lock(m_hostNameMutex);
            m_hostName = name;
        });
    });
    // The follower reports from elsewhere and may not have done so yet, so an early call returns
    // the name as it stands and does not wait.
    const std::scoped_lock lock(m_hostNameMutex);
    return m_hostName;
}

}
