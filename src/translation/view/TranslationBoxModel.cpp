// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslationBoxModel.h"

#include "base/ThreadContract.h"
#include "base/WorkPool.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "translation/engine/ChatProtocol.h"
#include "translation/engine/EitherStop.h"
#include "ui/InterfaceLanguage.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qm {

namespace {

// Runs one translation attempt at a time for a card and turns its result into the text or error
// shown. An attempt starts on the main thread, which clears the old result, takes a new generation
// number and hands copies of the inputs to a worker. The worker blocks on the client and returns
// an outcome, or nothing if it was stopped. Back on the main thread, finish accepts the outcome
// only if its generation is still the current one. Stopping therefore saves work, while the
// generation check decides what may be shown.
const char* const genericFailure = "Translation could not finish. Try again.";
const char* const noBackEnd = "Install the recommended package in Settings → Models & Quality.";

// One whole-text request: the chosen back end or the one the client finds,
// extra reasoning off, the natural style. Blocks the calling worker.
QString translateOnce(const TranslationClient& client, std::optional<TranslationEngine::Server> server,
                      const QString& text, const std::optional<QString>& source, const QString& target,
                      std::stop_token token)
{
    // Detection is skipped when a server was chosen. It runs here on the worker, so a slow search
    // does not hold up the main thread.
    if (!server && client.detectServer)
        server = client.detectServer();
    // The exception does not leave the worker: the attempt's catch block turns it into the card's
    // error.
    if (!server || !client.translate)
        throw std::runtime_error(noBackEnd);
    return client.translate(text, source, target, *server, false, TranslationEngine::Style::natural, token);
}

void copyToClipboard(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace

// What one attempt that was not stopped hands back.
struct TranslationBoxModel::Outcome {
    QString translation;
    std::optional<CausedFailure> error;
};

TranslationBoxModel::TranslationBoxModel(QString sourceText, std::optional<QString> sourceLanguage,
                                         QString targetLanguage, Services services, QObject* parent)
    : QObject(parent), m_sourceText(std::move(sourceText)), m_sourceLanguage(std::move(sourceLanguage)),
      m_targetLanguage(std::move(targetLanguage)), m_services(std::move(services))
{
    if (!m_services.defaults)
        m_services.defaults = &UserDefaults::standard();
    if (!m_services.copyText)
        m_services.copyText = &copyToClipboard;
    if (m_services.speech)
        connect(m_services.speech, &SpeechSynthesizerControl::changed, this, &TranslationBoxModel::speechChanged);
    // Error text is localized on reading, so this signal makes QML fetch it again in the new
    // language.
    InterfaceLanguage::followChanges(this, &TranslationBoxModel::stateChanged);
}

TranslationBoxModel::~TranslationBoxModel()
{
    // The card never waits for its attempt: the attempt holds only its own
    // copies, ends on its token, and the pool hands nothing to a card that
    // has gone.
    stopAttempt();
}

void TranslationBoxModel::setTargetLanguage(const QString& code)
{
    QM_EXPECT_MAIN_THREAD();
    // Setting the same code again keeps the present translation and does not restart a running
    // attempt.
    if (code == m_targetLanguage)
        return;
    m_targetLanguage = code;
    startAttempt();
}

QString TranslationBoxModel::errorText() const
{
    if (!m_error)
        return {};
    const QString shown = localized(m_error->message);
    const bool plain = !SettingsKeys::showModelNames.read(*m_services.defaults);
    // The order matters: a known cause wins over the message's wording, and only a failure without
    // one is checked for technical detail. With model names shown, both tests are skipped and the
    // localized message appears as it is.
    if (plain && m_error->cause)
        return failureCauseText(*m_error->cause);
    if (plain && containsTechnicalDetail(shown))
        return localized(genericFailure);
    return shown;
}

bool TranslationBoxModel::isSpeaking() const
{
    return m_services.speech && m_services.speech->state().isSpeaking;
}

void TranslationBoxModel::start()
{
    QM_EXPECT_MAIN_THREAD();
    startAttempt();
}

void TranslationBoxModel::retry()
{
    QM_EXPECT_MAIN_THREAD();
    startAttempt();
}

void TranslationBoxModel::copyTranslation()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_translation.isEmpty())
        m_services.copyText(m_translation);
}

void TranslationBoxModel::toggleReadAloud()
{
    QM_EXPECT_MAIN_THREAD();
    if (!m_services.speech)
        return;
    // The state belongs to the speech service, not to this card, so speech already running there
    // is stopped first; a second press then reads this translation.
    if (m_services.speech->state().isSpeaking) {
        m_services.speech->stop();
        return;
    }
    const std::optional<QString> language =
        m_targetLanguage.isEmpty() ? std::nullopt : std::optional<QString>(m_targetLanguage);
    m_services.speech->speak(m_translation, language);
}

void TranslationBoxModel::close()
{
    QM_EXPECT_MAIN_THREAD();
    // The stop request alone is not enough: a worker may have passed its last stop check already,
    // with its outcome on the way to the main thread.
    stopAttempt();
    // Nothing the stopped attempt hands back may land any more.
    ++m_generation;
    emit dismissRequested();
}

void TranslationBoxModel::stopAttempt()
{
    m_attempt.request_stop();
}

void TranslationBoxModel::startAttempt()
{
    // The old source must be stopped before it is replaced, since the card keeps no other handle
    // to the earlier attempt.
    stopAttempt();
    // A stop source cannot be reset once stopped, so each attempt needs a new one.
    m_attempt = std::stop_source();
    const int generation = ++m_generation;
    // Clearing both the text and the error is what makes isTranslating true; there is no separate
    // flag.
    m_translation.clear();
    m_error.reset();
    emit stateChanged();

    WorkPool* const workers = m_services.client.workers;
    if (!workers) {
        QuillmarshLog::translate.error(u"TranslationBox: the translation client came without workers"_qs);
        finish(generation, Outcome{{}, CausedFailure{QString::fromUtf8(genericFailure), std::nullopt}});
        return;
    }
    std::optional<TranslationEngine::Server> server =
        m_services.chosenServer ? m_services.chosenServer() : std::nullopt;
    // The work captures copies and never the card, so it can outlive it. Only the completion
    // handler touches members.
    workers->start(
        this,
        [attempt = m_attempt.get_token(), client = m_services.client, server = std::move(server), text = m_sourceText,
         source = m_sourceLanguage, target = m_targetLanguage](std::stop_token drain) -> std::optional<Outcome> {
            // Joins the card's own stop with the pool's, so either one ends the request.
            const TranslationEngine::EitherStop stop(attempt, std::move(drain));
            Outcome outcome;
            try {
                outcome.translation = translateOnce(client, server, text, source, target, stop.token());
                // A blank answer would leave the card "Translating…" for good.
                if (outcome.translation.trimmed().isEmpty())
                    outcome.error = CausedFailure{QString::fromUtf8(genericFailure), std::nullopt};
            } catch (...) {
                outcome.error = TranslationEngine::causedError(std::current_exception());
            }
            // Checked after the catch block, so an error caused by the stop itself is dropped too
            // and never shown as a failure.
            if (stop.token().stop_requested())
                return std::nullopt;
            return outcome;
        },
        [this, generation](const std::optional<Outcome>& outcome) {
            if (outcome)
                finish(generation, *outcome);
        });
}

void TranslationBoxModel::finish(int generation, const Outcome& outcome)
{
    // If Retry raises the generation from 1 to 2, a late outcome carrying 1 ends here and cannot
    // overwrite the second attempt.
    if (generation != m_generation)
        return;
    // An error discards any text that came with it, such as a blank answer, so the card never has
    // both.
    m_translation = outcome.error ? QString() : outcome.translation;
    m_error = outcome.error;
    emit stateChanged();
}

} // namespace qm
