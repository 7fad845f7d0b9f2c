// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslationBoxModel.h"

#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/UserFacingErrorText.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "translation/engine/ChatProtocol.h"
#include "ui/InterfaceLanguage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include <atomic>
#include <thread>

namespace qm {

namespace {

const char* const genericFailure = "Translation could not finish. Try again.";
const char* const noBackEnd = "Install the recommended package in Settings → Models & Quality.";

// One whole-text request: the chosen back end or the one the client finds,
// extra reasoning off, the natural style. Blocks the calling worker.
QString translateOnce(const TranslationClient& client, std::optional<TranslationEngine::Server> server,
                      const QString& text, const std::optional<QString>& source, const QString& target,
                      std::stop_token token)
{
    if (!server && client.detectServer)
        server = client.detectServer();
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

// One attempt's worker, its stop source and whether its thread has ended.
struct TranslationBoxModel::Run {
    std::stop_source stop;
    std::thread thread;
    std::atomic_bool ended{false};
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
    InterfaceLanguage::followChanges(this, &TranslationBoxModel::stateChanged);
}

TranslationBoxModel::~TranslationBoxModel()
{
    stopAttempt();
    // A worker may wait for the main thread (the built-in model runs its
    // requests there), so the card never waits for one: a stopped worker
    // holds only its own copies and the card's guard, ends on its token and
    // hands nothing back.
    for (const std::shared_ptr<Run>& run : m_runs) {
        if (!run->thread.joinable())
            continue;
        if (run->ended.load())
            run->thread.join();
        else
            run->thread.detach();
    }
}

void TranslationBoxModel::setTargetLanguage(const QString& code)
{
    if (code == m_targetLanguage)
        return;
    m_targetLanguage = code;
    startAttempt();
}

QString TranslationBoxModel::errorText() const
{
    if (!m_error)
        return {};
    const QString shown = localized(*m_error);
    const bool plain = !SettingsKeys::showModelNames.read(*m_services.defaults);
    if (const std::optional<QString> cause = plainCauseOf(shown); plain && cause)
        return *cause;
    if (plain && containsTechnicalDetail(shown))
        return localized(QString::fromUtf8(genericFailure));
    return shown;
}

bool TranslationBoxModel::isSpeaking() const
{
    return m_services.speech && m_services.speech->state().isSpeaking;
}

void TranslationBoxModel::start()
{
    startAttempt();
}

void TranslationBoxModel::retry()
{
    startAttempt();
}

void TranslationBoxModel::copyTranslation()
{
    if (!m_translation.isEmpty())
        m_services.copyText(m_translation);
}

void TranslationBoxModel::toggleReadAloud()
{
    if (!m_services.speech)
        return;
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
    stopAttempt();
    // Nothing the stopped attempt hands back may land any more.
    ++m_generation;
    emit dismissRequested();
}

void TranslationBoxModel::stopAttempt()
{
    for (const std::shared_ptr<Run>& run : m_runs)
        run->stop.request_stop();
}

void TranslationBoxModel::startAttempt()
{
    stopAttempt();
    // Forget the workers that have ended; the others end on their stop token.
    std::erase_if(m_runs, [](const std::shared_ptr<Run>& run) {
        if (!run->ended.load())
            return false;
        if (run->thread.joinable())
            run->thread.join();
        return true;
    });
    const int generation = ++m_generation;
    m_translation.clear();
    m_error.reset();
    emit stateChanged();

    auto run = std::make_shared<Run>();
    m_runs.push_back(run);
    const std::stop_token token = run->stop.get_token();
    std::optional<TranslationEngine::Server> server =
        m_services.chosenServer ? m_services.chosenServer() : std::nullopt;
    run->thread = std::thread([run, token, generation, guard = QPointer(this), client = m_services.client,
                               server = std::move(server), text = m_sourceText, source = m_sourceLanguage,
                               target = m_targetLanguage] {
        QString translation;
        std::optional<QString> error;
        try {
            translation = translateOnce(client, server, text, source, target, token);
            // A blank answer would leave the card "Translating…" for good.
            if (translation.trimmed().isEmpty())
                error = QString::fromUtf8(genericFailure);
        } catch (...) {
            error = TranslationEngine::errorDescription(std::current_exception());
        }
        if (!token.stop_requested())
            postToMainThread([guard, generation, translation, error] {
                if (guard)
                    guard->finish(generation, translation, error);
            });
        run->ended.store(true);
    });
}

void TranslationBoxModel::finish(int generation, const QString& translation, const std::optional<QString>& error)
{
    if (generation != m_generation)
        return;
    m_translation = error ? QString() : translation;
    m_error = error;
    emit stateChanged();
}

} // namespace qm
