// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/FeedbackFixtures.h"

#include "base/CancellationError.h"
#include "base/Clock.h"
#include "health/FeedbackTransport.h"
#include "health/FeedbackTransportFailure.h"
#include "health/ProductHealth.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"

#include <QDir>
#include <QTemporaryDir>

#include <condition_variable>
#include <thread>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qm::test {

// A transport that answers from a script (a receipt id by default) and can
// hold a send until the test lets it go; a held send ends as a cancellation
// when its token stops.
class ScriptedTransport final : public FeedbackTransport {
public:
    QString send(const FeedbackPayload& payload, std::stop_token token) override
    {
        std::unique_lock lock(m_mutex);
        m_sent.push_back(payload);
        std::optional<FeedbackTransportFailure> failure;
        if (!m_failures.empty()) {
            failure = m_failures.front();
            m_failures.pop_front();
        }
        if (m_holdNext) {
            m_holdNext = false;
            m_holding = true;
            m_wait.wait(lock, token, [&] { return m_released; });
            m_holding = false;
            if (token.stop_requested())
                throw CancellationError();
        }
        if (failure)
            throw FeedbackTransportError(*failure);
        return QStringLiteral("receipt-") + payload.id().toString(QUuid::WithoutBraces);
    }

    void failNext(FeedbackTransportFailure failure, int times = 1)
    {
        std::lock_guard lock(m_mutex);
        for (int i = 0; i < times; ++i)
            m_failures.push_back(failure);
    }
    void holdNext()
    {
        std::lock_guard lock(m_mutex);
        m_holdNext = true;
        m_released = false;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_wait.notify_all();
    }
    bool holding() const
    {
        std::lock_guard lock(m_mutex);
        return m_holding;
    }
    std::vector<FeedbackPayload> sent() const
    {
        std::lock_guard lock(m_mutex);
        return m_sent;
    }
    size_t sentCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_sent.size();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable_any m_wait;
    std::vector<FeedbackPayload> m_sent;
    std::deque<FeedbackTransportFailure> m_failures;
    bool m_holdNext = false;
    bool m_holding = false;
    bool m_released = false;
};

// Product health over a temporary folder, in-memory settings, a manual clock
// (whose time is also the service's wall time) and a transport of the test's.
class ProductHealthHarness {
public:
    explicit ProductHealthHarness(std::shared_ptr<FeedbackTransport> transport = nullptr)
        : transport(transport ? std::move(transport) : scripted)
    {
    }
    ~ProductHealthHarness()
    {
        health.reset();
    }

    QDateTime now() const
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch());
        return fixtureTime().addMSecs(elapsed.count());
    }
    void advance(std::chrono::seconds by) { clock.advance(by); }

    void grant(FeedbackChannel channel)
    {
        defaults.setString(ProductHealth::consentKey(channel), QString::fromLatin1(feedbackConsentRevision));
    }

    ProductHealth& make(bool automaticallyFlush = true)
    {
        health = std::make_unique<ProductHealth>(ProductHealth::Options{
            .defaults = &defaults,
            .storePath = storePath(),
            .crashDirectory = crashDirectory(),
            .transport = transport,
            .metadata = [] { return validMetadata(); },
            .now = [this] { return now(); },
            .clock = &clock,
            .automaticallyFlush = automaticallyFlush,
            .telemetry = nullptr});
        return *health;
    }

    QString storePath() const { return QDir(folder.path()).filePath(QStringLiteral("feedback/queue-v1.json")); }
    QString crashDirectory() const { return QDir(folder.path()).filePath(QStringLiteral("feedback/crash-markers")); }

    // Runs the main thread until no send is in flight and the transport has
    // seen `sends` payloads in all.
    ::testing::AssertionResult deliveredAfter(size_t sends)
    {
        return pumpUntil([&] { return scripted->sentCount() >= sends && !health->sendingID(); });
    }

    QTemporaryDir folder;
    InMemoryUserDefaults defaults;
    // Product health goes first (see the destructor): its pool waits for a
    // wake timer's sleep on this clock to end.
    ManualClock clock;
    std::shared_ptr<ScriptedTransport> scripted = std::make_shared<ScriptedTransport>();
    std::shared_ptr<FeedbackTransport> transport;
    std::unique_ptr<ProductHealth> health;
};

} // namespace qm::test
