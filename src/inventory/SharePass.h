/// The slow work of one pass of the share consumer: probing the sharing computers, recording what was seen, and
/// carrying out the plan of `ShareConsumerRules` in CUPS. Blocks: for workers.
#pragma once

#include "core/LogThrottle.h"
#include "core/Runtime.h"
#include "platform/Platform.h"
#include "share/ShareConsumerRules.h"

namespace corvane {

class Links;
struct QueueServices;

class SharePass {
public:
    static constexpr char logModule[] = "ShareConsumer";

    struct Result {
        bool changedQueues = false;
        QStringList failedAdds; // Share keys.
    };

    SharePass(Runtime runtime, Platform platform, Links& links, QueueServices& queues)
        : m_runtime(runtime), m_platform(platform), m_links(links), m_queues(queues) {}

    [[nodiscard]] Result run(QList<ShareRecord> fresh, const QSet<QString>& coolingDown) const;

private:
    void probe(QList<ShareRecord>& records) const;
    [[nodiscard]] ShareMyIdentity myIdentity() const;
    void recordSeen(const QList<ShareRecord>& records, const ShareMyIdentity& me) const;
    /// Fills in what is installed here. False when CUPS cannot be asked.
    [[nodiscard]] bool readLocalState(ShareConsumerRules::Situation& situation) const;

    void carryOut(const ShareAction::Add& action, Result& result) const;
    void carryOut(const ShareAction::Adopt& action, Result& result) const;
    void carryOut(const ShareAction::Enable& action, Result& result) const;
    void carryOut(const ShareAction::Remove& action, Result& result) const;

    Runtime m_runtime;
    Platform m_platform;
    Links& m_links;
    QueueServices& m_queues;
    mutable LogThrottle m_throttle; // A queue that stays stopped is planned again on every pass.
};

}
