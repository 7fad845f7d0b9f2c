// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/translation/AppleTranslator.h"

#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "speech/SpeechEngineError.h"
#include "base/MainThreadWait.h"
#include "speech/translation/AppleTranslatorError.h"
#include "speech/translation/LinuxTranslationSessionProvider.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <stdexcept>

namespace qm {

namespace {

QString describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SpeechEngineError& failure) {
        return failure.localizedDescription();
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return u"unknown error"_qs;
    }
}

OneShot<QString> refused(const AppleTranslatorError& error)
{
    OneShot<QString> shot;
    shot.fail(std::make_exception_ptr(error));
    return shot;
}

} // namespace

AppleTranslator::AppleTranslator(std::shared_ptr<TranslationSessionProvider> provider, Clock& clock, QObject* parent)
    : QObject(parent), m_provider(std::move(provider)), m_clock(clock)
{
}

AppleTranslator::~AppleTranslator()
{
    // Stops and joins every time limit before the clock or this object goes.
    m_ceilings.clear();
}

AppleTranslator& AppleTranslator::shared()
{
    static AppleTranslator* translator = [] {
        auto* made = new AppleTranslator(std::make_shared<LinuxTranslationSessionProvider>());
        // First use may come from a caller's worker thread.
        if (auto* application = QCoreApplication::instance())
            made->moveToThread(application->thread());
        return made;
    }();
    return *translator;
}

QString AppleTranslator::translate(const QString& text, const std::optional<QString>& sourceLanguage,
                                   const QString& targetLanguage, std::stop_token token)
{
    // The host that answers runs on the main thread, which must not wait for it.
    if (isMainThread())
        throw std::logic_error("AppleTranslator::translate waits for the main thread; call it from a worker");
    std::optional<OneShot<QString>> answer;
    QPointer<AppleTranslator> self(this);
    runOnMainThreadAndWait([&] {
        if (self)
            answer = self->request(text, sourceLanguage, targetLanguage);
    });
    // No main thread to serve the request: there is no host either.
    if (!answer)
        throw AppleTranslatorError::hostNotMounted();
    return answer->wait(token);
}

OneShot<QString> AppleTranslator::request(const QString& text, const std::optional<QString>& sourceLanguage,
                                          const QString& targetLanguage)
{
    if (!m_isReady)
        return refused(AppleTranslatorError::hostNotMounted());
    if (m_pending)
        return refused(AppleTranslatorError::alreadyInFlight());
    const QUuid id = QUuid::createUuid();
    OneShot<QString> answer;
    m_unanswered.emplace(id, answer);
    m_pending = PendingRequest{id, text};
    startCeiling(id);
    m_configuration = TranslationConfiguration{sourceLanguage, targetLanguage};
    emit configurationChanged();
    // The host takes the new nonce as the signal to run its task, even for
    // the same language pair as before.
    m_requestNonce = QUuid::createUuid();
    emit requestNonceChanged();
    return answer;
}

void AppleTranslator::handleSession()
{
    if (!m_pending || !m_configuration)
        return;
    // Taken out before the session call, so no second task can serve it.
    const PendingRequest taken = *std::exchange(m_pending, std::nullopt);
    QPointer<AppleTranslator> self(this);
    m_provider->translate(taken.text, *m_configuration,
                          [self, id = taken.id](const QString& translated, std::exception_ptr error) {
                              postToMainThread([self, id, translated, error] {
                                  if (self)
                                      self->finishSession(id, translated, error);
                              });
                          });
}

void AppleTranslator::finishSession(const QUuid& id, const QString& translated, const std::exception_ptr& error)
{
    // A request already failed (its time ran out) takes no late answer, and
    // a late failure is not recorded either.
    if (!m_unanswered.contains(id))
        return;
    if (error) {
        m_lastError = describe(error);
        emit lastErrorChanged();
    }
    settle(id, translated, error);
}

void AppleTranslator::setReady(bool ready)
{
    if (ready == m_isReady)
        return;
    m_isReady = ready;
    emit isReadyChanged();
    // A request the leaving host had not taken would otherwise wait for the
    // next host, which may never come.
    if (!ready && m_pending) {
        const QUuid id = std::exchange(m_pending, std::nullopt)->id;
        settle(id, {}, std::make_exception_ptr(AppleTranslatorError::hostNotMounted()));
    }
}

void AppleTranslator::startCeiling(const QUuid& id)
{
    const Clock::TimePoint deadline = m_clock.now() + ceiling;
    QPointer<AppleTranslator> self(this);
    m_ceilings.emplace(id, std::jthread([&clock = m_clock, deadline, self, id](std::stop_token token) {
                           try {
                               clock.sleepUntil(deadline, token);
                           } catch (const CancellationError&) {
                               return;
                           }
                           postToMainThread([self, id] {
                               if (self)
                                   self->ceilingReached(id);
                           });
                       }));
}

void AppleTranslator::ceilingReached(const QUuid& id)
{
    if (m_pending && m_pending->id == id)
        m_pending.reset();
    settle(id, {}, std::make_exception_ptr(AppleTranslatorError::timedOut()));
}

bool AppleTranslator::settle(const QUuid& id, const QString& translated, const std::exception_ptr& error)
{
    const auto found = m_unanswered.find(id);
    if (found == m_unanswered.end())
        return false;
    OneShot<QString> answer = found->second;
    m_unanswered.erase(found);
    // The time limit's thread has slept or posted by now, or stops at once.
    m_ceilings.erase(id);
    return error ? answer.fail(error) : answer.resume(translated);
}

} // namespace qm
