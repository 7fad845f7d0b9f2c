// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/MeetingAssistant.h"

#include "base/CancellationError.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/UILanguage.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MLXEngine.h"
#include "platform/UserDefaults.h"

#include <QPointer>
#include <QStringList>

namespace qm {

namespace {

const QStringList skeleton{
    u". Output ONLY this Markdown skeleton, filled in — no preface, no extra sections:"_qs,
    u""_qs,
    u"## Summary"_qs,
    u"<3–6 sentences: what the meeting was about and the outcome>"_qs,
    u""_qs,
    u"## Key points"_qs,
    u"- <bullet>"_qs,
    u"- <bullet>"_qs,
    u""_qs,
    u"## Decisions"_qs,
    u"- <decision that was actually agreed; \"None\" if none>"_qs,
    u""_qs,
    u"## Action items"_qs,
    u"- <owner (if identifiable)> — <task> — <deadline if mentioned>"_qs,
    u"- <\"None\" if no concrete tasks>"_qs,
    u""_qs,
    u"Rules: be faithful to the transcript, never invent facts, names or deadlines. If speakers aren't labelled, "
    u"omit owners. Keep it tight — this is a brief, not a retelling."_qs,
};

// The skeleton's shape for the grammar sampler: its four headings in their
// order, each once, a paragraph under the first and bullets under the
// others, and nothing before or after them. A small model otherwise stops
// after the summary or adds sections of its own. Lines and sections are
// bounded, so a model repeating itself still ends. The English headings draw
// a small model into English, so the brief opens in its own language: a
// Russian one in Cyrillic, a Spanish one (whose letters are English's too)
// with one of the words a Spanish summary begins with.
QString briefShape(const QString& languageName)
{
    QString opening = u"[A-Za-z0-9\"(]"_qs;
    QString summaryOpening = u"opening"_qs;
    if (languageName == u"Russian") {
        opening = u"[А-ЯЁа-яё0-9«\"(]"_qs;
    } else if (languageName == u"Spanish") {
        opening = u"[A-Za-zÁÉÍÓÚÑáéíóúñ¿¡0-9\"(]"_qs;
        summaryOpening = u"(\"La \" | \"El \" | \"Los \" | \"Las \" | \"En \" | \"Durante \" | \"Hoy \")"_qs;
    }
    return uR"(root ::= "## Summary\n" )"_qs + summaryOpening
           + uR"( [^\n]{0,700} ("\n" line){0,5} "\n\n## Key points\n" bullets "\n\n## Decisions\n" bullets "\n\n## Action items\n" bullets
line ::= opening [^\n]{0,700}
bullets ::= bullet ("\n" bullet){0,11}
bullet ::= "- " opening [^\n]{0,300}
opening ::= )"_qs
           + opening + u'\n';
}

} // namespace

MeetingAssistant::MeetingAssistant(Generate generate, UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_generate(std::move(generate))
    , m_defaults(defaults)
{
}

MeetingAssistant::MeetingAssistant(MLXEngine& engine, UserDefaults& defaults, QObject* parent)
    : MeetingAssistant([&engine](ChatRequest request, std::stop_token stop) {
        return engine.generateChat(std::move(request), std::move(stop));
    }, defaults, parent)
{
}

MeetingAssistant::~MeetingAssistant()
{
    if (m_task)
        m_task->request_stop();
}

QString MeetingAssistant::briefLanguageName() const
{
    const std::optional<UILanguage> language = UILanguage::fromRawValue(SettingsKeys::uiLanguageRaw.read(m_defaults));
    const QString code = language ? language->resolvedLanguageCode() : UILanguage::systemLanguageCode();
    if (code == u"ru")
        return u"Russian"_qs;
    if (code == u"es")
        return u"Spanish"_qs;
    return u"English"_qs;
}

QString MeetingAssistant::systemPrompt() const
{
    return u"You are a meeting-notes assistant. You receive a raw transcript (possibly with [Speaker A/B] labels and "
           u"timestamps). Produce a concise brief in "_qs
           + briefLanguageName() + skeleton.join(u'\n');
}

QString MeetingAssistant::userPrompt(const QString& trimmedTranscript)
{
    // Cut between characters: a half of a surrogate pair or of an emoji
    // sequence would make the prompt malformed.
    return u"TRANSCRIPT:\n\n"_qs + leadingGraphemes(trimmedTranscript, maximumCharacters);
}

void MeetingAssistant::summarize(const QString& transcript, const QString& title)
{
    cancel();
    ++m_requests;
    const QString trimmed = transcript.trimmed();
    if (graphemeCount(trimmed, minimumCharacters + 1) <= minimumCharacters) {
        m_state = State::failed;
        m_failure = localizedFromDefaults(u"Transcript is too short to summarize."_qs);
        emit changed();
        return;
    }
    m_sourceTitle = title;
    m_result.clear();
    m_failure.clear();
    // Kept as it was: the brief reads the beginning; the sheet says so.
    m_cut = graphemeCount(trimmed, maximumCharacters + 1) > maximumCharacters;
    m_state = State::working;
    emit changed();

    ChatRequest request;
    request.model = BuiltinModels::resolve(SettingsKeys::builtinLLMModelRaw.read(m_defaults));
    request.instructions = systemPrompt();
    request.prompt = userPrompt(trimmed);
    request.thinking = ThinkingMode::followSetting;
    request.grammar = briefShape(briefLanguageName());
    request.status = [](const QString& text) { QuillmarshLog::listen.info(u"MLX Ask: "_qs + text); };

    auto task = std::make_shared<std::stop_source>();
    m_task = task;
    QFuture<QString> reply = m_generate(std::move(request), task->get_token());
    reply.then(this, [self = QPointer<MeetingAssistant>(this), task](QFuture<QString> finished) {
        if (!self || task->stop_requested() || self->m_task != task)
            return;
        self->m_task.reset();
        // The log says how the brief ended, never what it says.
        try {
            self->m_result = finished.result().trimmed();
            self->m_state = State::done;
            QuillmarshLog::listen.info(u"Meeting brief done: %1 characters"_qs.arg(self->m_result.size()));
        } catch (const CancellationError&) {
            return;
        } catch (const std::exception& error) {
            self->m_failure = QString::fromUtf8(error.what());
            self->m_state = State::failed;
            QuillmarshLog::listen.error(u"Meeting brief failed: "_qs + self->m_failure);
        }
        emit self->changed();
    });
}

void MeetingAssistant::cancel()
{
    if (m_task) {
        m_task->request_stop();
        m_task.reset();
    }
    if (m_state == State::working) {
        m_state = State::idle;
        emit changed();
    }
}

} // namespace qm
