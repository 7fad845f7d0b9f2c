// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"
#include "base/OneShot.h"
#include "speech/translation/TranslationConfiguration.h"
#include "speech/translation/TranslationSessionProvider.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <thread>

namespace qm {

// The bridge to the system translation service, which serves only a host on
// screen: callers hand it a text and a language pair and wait; the one host
// (AppleTranslatorHost) runs the service's task for each accepted request.
// One request waits at a time, with no queue. Main-thread object: every field
// is read and written there; only `translate` is called from other threads.
//
// Beyond the service's own behaviour, a request never waits for ever: it fails
// when its host leaves before taking it, and when no answer came within
// `ceiling` of its acceptance; an answer that comes later is dropped.
class AppleTranslator final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isReady READ isReady WRITE setReady NOTIFY isReadyChanged)
    Q_PROPERTY(QString requestNonce READ requestNonceText NOTIFY requestNonceChanged)
    Q_PROPERTY(bool hasConfiguration READ hasConfiguration NOTIFY configurationChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY lastErrorChanged)

public:
    static constexpr std::chrono::seconds ceiling{30};

    explicit AppleTranslator(std::shared_ptr<TranslationSessionProvider> provider, Clock& clock = Clock::system(),
                             QObject* parent = nullptr);
    ~AppleTranslator() override;

    // The process-wide bridge over this platform's provider, living on the
    // main thread.
    static AppleTranslator& shared();

    // Translates on behalf of a worker thread, which it blocks until the
    // answer. Throws AppleTranslatorError (1: no host, 2: another request
    // waits, 3: no answer in time), the service's own error, or
    // CancellationError when `token` stops first. Never call it on the main
    // thread: the host that answers runs there.
    QString translate(const QString& text, const std::optional<QString>& sourceLanguage, const QString& targetLanguage,
                      std::stop_token token = {});
    // The same on the main thread, without waiting: the one-shot settles with
    // the answer, or at once with a refusal.
    OneShot<QString> request(const QString& text, const std::optional<QString>& sourceLanguage,
                             const QString& targetLanguage);

    // The host's task: serves the waiting request with a session for the
    // current configuration; nothing when none waits.
    Q_INVOKABLE void handleSession();

    const TranslationSessionProvider& provider() const { return *m_provider; }
    bool isReady() const { return m_isReady; }
    // Set by the host as it comes on screen and leaves it.
    void setReady(bool ready);
    QUuid requestNonce() const { return m_requestNonce; }
    QString requestNonceText() const { return m_requestNonce.toString(QUuid::WithoutBraces); }
    const std::optional<TranslationConfiguration>& configuration() const { return m_configuration; }
    bool hasConfiguration() const { return m_configuration.has_value(); }
    const std::optional<QString>& lastError() const { return m_lastError; }
    QString lastErrorText() const { return m_lastError.value_or(QString()); }
    bool hasPending() const { return m_pending.has_value(); }

signals:
    void isReadyChanged();
    void requestNonceChanged();
    void configurationChanged();
    void lastErrorChanged();

private:
    struct PendingRequest {
        QUuid id;
        QString text;
    };

    void finishSession(const QUuid& id, const QString& translated, const std::exception_ptr& error);
    void ceilingReached(const QUuid& id);
    // Settles an accepted request and forgets it; false when it was settled already.
    bool settle(const QUuid& id, const QString& translated, const std::exception_ptr& error);
    void startCeiling(const QUuid& id);

    const std::shared_ptr<TranslationSessionProvider> m_provider;
    Clock& m_clock;
    std::optional<TranslationConfiguration> m_configuration;
    QUuid m_requestNonce = QUuid::createUuid();
    bool m_isReady = false;
    std::optional<QString> m_lastError;
    std::optional<PendingRequest> m_pending;
    // Every accepted request not yet answered, waiting or being translated.
    std::map<QUuid, OneShot<QString>> m_unanswered;
    // One time limit per unanswered request; dropping one stops and joins it.
    std::map<QUuid, std::jthread> m_ceilings;
};

} // namespace qm
