// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/DictationTextPipeline.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/roles/PasteControl.h"
#include "core/roles/ProductHealthControl.h"
#include "core/roles/TextTranslationControl.h"
#include "core/roles/TranscriptionControl.h"
#include "core/settings/SettingsKeys.h"
#include "platform/desktop/SystemSounds.h"
#include "services/dictation/DictationSourceLanguage.h"
#include "services/dictation/DictationTray.h"
#include "services/dictation/FoundationModelsCleanup.h"
#include "services/dictation/SpokenPunctuation.h"
#include "services/output/DictationCleanup.h"
#include "speech/NumberNormalizer.h"


namespace qm {

namespace {

QString upper(const QString& code)
{
    return code.toUpper();
}

} // namespace

DictationTextPipeline::DictationTextPipeline(Dependencies dependencies) : m_deps(std::move(dependencies)) {}

QString DictationTextPipeline::postProcess(const QString& raw) const
{
    const UserDefaults& defaults = *m_deps.defaults;
    QString text = raw;
    if (SettingsKeys::enableVoiceCommands.read(defaults))
        text = applySpokenPunctuation(text);
    text = cleanUpDictatedText(text, SettingsKeys::removeFillers.read(defaults),
                               SettingsKeys::capitalizeSentences.read(defaults),
                               SettingsKeys::fixPunctuation.read(defaults));
    if (SettingsKeys::normaliseNumbers.read(defaults)) {
        // The English word pass, the Russian word pass (each over its own
        // script's runs), then percentages and currencies.
        text = NumberNormalizer::normalize(text);
    }
    if (SettingsKeys::enableLLMCleanup.read(defaults))
        text = FoundationModelsCleanup::cleanUp(text, std::nullopt, std::nullopt);
    return text;
}

void DictationTextPipeline::announceTranslation(const QString& target) const
{
    setNote(localized(QStringLiteral("Translating to %@…")).replace(QStringLiteral("%@"), upper(target)));
}

std::optional<QString> DictationTextPipeline::translate(const QString& text, const QString& target,
                                                        std::stop_token stop) const
{
    const std::optional<QString> source = detectSourceLanguage(text);
    const bool builtin = SettingsKeys::dictationTranslateEngineRaw.read(*m_deps.defaults) == QStringLiteral("builtin");
    if (!builtin && m_deps.systemTranslate) {
        try {
            const QString translated = m_deps.systemTranslate(text, source, target, stop);
            if (!translated.trimmed().isEmpty())
                return translated;
        } catch (const CancellationError&) {
            throw;
        } catch (...) {
            // The system translator is unavailable here: the client is next.
        }
    }
    if (!m_deps.translationClient)
        return std::nullopt;
    try {
        const std::optional<QString> translated = m_deps.translationClient->translate(text, source, target, stop);
        // An empty answer would paste nothing and keep nothing: it counts as
        // a failed translation, so the original reaches the clipboard.
        if (translated && !translated->trimmed().isEmpty())
            return translated;
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception& error) {
        QuillmarshLog::dictation.error(QStringLiteral("Live-translate (offline engine) failed: ") + QString::fromUtf8(error.what()));
    }
    return std::nullopt;
}

void DictationTextPipeline::deliver(const QString& finalText, bool translated, const std::optional<QString>& target,
                                    Source source, double heldSeconds) const
{
    QMap<QString, QString> tags;
    tags.insert(QStringLiteral("source"), source == Source::hotkey ? QStringLiteral("hotkey") : QStringLiteral("ui"));
    const bool inserted = source == Source::hotkey && !finalText.isEmpty() && (!target || translated);
    tags.insert(QStringLiteral("inserted"), inserted ? QStringLiteral("yes") : QStringLiteral("no"));
    if (target) {
        tags.insert(QStringLiteral("translateTo"), *target);
        tags.insert(QStringLiteral("translated"), translated ? QStringLiteral("yes") : QStringLiteral("failed"));
    }
    if (m_deps.productHealth) {
        if (target && !translated)
            m_deps.productHealth->reportOperationFailure(FeedbackContext::translation, FeedbackErrorCode::engineFailed);
        else if (!finalText.isEmpty())
            m_deps.productHealth->reportTaskSucceeded(FeedbackContext::dictation);
        m_deps.productHealth->recordTelemetryEvent(
            QStringLiteral("dictation.used"),
            {{QStringLiteral("heldSeconds"), heldSeconds}, {QStringLiteral("characters"), double(finalText.size())}},
            tags);
    }
    if (source == Source::ui || finalText.isEmpty())
        return;
    if (!target || translated)
        paste(finalText, translated, target);
    else
        reportFailedTranslation(finalText, *target);
}

void DictationTextPipeline::paste(const QString& finalText, bool translated, const std::optional<QString>& target) const
{
    const PasteResult result = m_deps.paste ? m_deps.paste->pasteIntoFrontApp(finalText) : PasteResult::nothing;
    if (m_deps.tray)
        m_deps.tray->add(finalText);
    const QString language = translated && target ? QStringLiteral(" · ") + upper(*target) : QString();
    // The outcome only: the dictated words never go to the log.
    QuillmarshLog::dictation.info(QStringLiteral("Dictation delivered: %1, %2 characters")
                                      .arg(result == PasteResult::pasting ? QStringLiteral("pasted") : QStringLiteral("copied"))
                                      .arg(finalText.size()));
    if (result == PasteResult::pasting) {
        setNote(localized(QStringLiteral("Pasted%@ · copy in clipboard as fallback (Ctrl+V)")).replace(QStringLiteral("%@"), language));
        if (SettingsKeys::soundOnFinish.read(*m_deps.defaults) && m_deps.sounds)
            m_deps.sounds->play(SystemSounds::Sound::finished);
        return;
    }
    // No keystroke could be posted: saying "Pasted" would be untrue. The text
    // waits on the clipboard for the user's own Ctrl+V.
    if (result == PasteResult::nothing && m_deps.copyToClipboard)
        m_deps.copyToClipboard(finalText);
    setNote(localized(QStringLiteral("Copied%@ · press Ctrl+V to paste it")).replace(QStringLiteral("%@"), language));
}

void DictationTextPipeline::reportFailedTranslation(const QString& text, const QString& target) const
{
    if (m_deps.tray)
        m_deps.tray->add(text);
    if (m_deps.copyToClipboard)
        m_deps.copyToClipboard(text);
    setNote(localized(QStringLiteral("⚠️ Translation to %@ failed — original text is in the clipboard (Ctrl+V) and in "
                                     "the dictation tray. Nothing was pasted."))
                .replace(QStringLiteral("%@"), upper(target)));
    if (m_deps.sounds)
        m_deps.sounds->play(SystemSounds::Sound::failed);
    if (m_deps.notify)
        m_deps.notify(localized(QStringLiteral("Translation to %@ failed")).replace(QStringLiteral("%@"), upper(target)),
                      localized(QStringLiteral("Original text copied to clipboard. Press Ctrl+V to paste it, or retry the hotkey.")));
}

void DictationTextPipeline::setNote(const QString& note) const
{
    // What the status line says (never the dictated words), for scripts that
    // drive the real window.
    QuillmarshLog::dictation.debug(QStringLiteral("Dictation status line reads \"%1\"").arg(note));
    if (m_deps.transcription)
        m_deps.transcription->setProgressNote(note);
}

} // namespace qm
