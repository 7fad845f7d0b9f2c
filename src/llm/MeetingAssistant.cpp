// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/MeetingAssistant.h"

#include "base/CancellationError.h"
#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/UILanguage.h"
#include "core/settings/SettingsKeys.h"
#include "llm/CarriedFailureCause.h"
#include "llm/MLXEngine.h"
#include "llm/MLXError.h"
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

// The skeleton's headings; a brief in Russian or Spanish carries them in its
// own language, as the sheet's other texts are.
const QStringList skeletonHeadings{u"Summary"_qs, u"Key points"_qs, u"Decisions"_qs, u"Action items"_qs};

// A text as a quoted literal of the grammar.
QString grammarLiteral(QString text)
{
    text.replace(u'\\', u"\\\\"_qs).replace(u'"', u"\\\""_qs);
    return u'"' + text + u'"';
}

// The skeleton's shape for the grammar sampler: its four headings in the
// brief's language, each on a line of its own, once and in their order, and
// nothing before the first. A small model otherwise stops after the summary
// or adds sections of its own; under the skeleton's English headings one may
// write a Russian or Spanish brief in English. The text under the headings
// is the model's: any words in any script, bullets or not ("- None" in a
// Russian brief, an owner named as the transcript labels the speaker, a
// summary opening with any word), save a line that would open a Markdown
// heading of its own. Lines and sections are bounded, so a model repeating
// itself still ends.
QString briefShape(const QString& languageCode)
{
    QString root = u"root ::="_qs;
    for (const QString& heading : skeletonHeadings) {
        if (heading != skeletonHeadings.first())
            root += u" gap"_qs;
        root += u' ' + grammarLiteral(u"## "_qs + localizedForLanguage(heading, languageCode)) + u" gap section"_qs;
    }
    return root + uR"gbnf( "\n"{0,3}
section ::= line (gap line){0,19}
line ::= [^#\n] text | "#"{1,6} [^# \t\n] text
text ::= [^\n]{0,1199}
gap ::= "\n"{1,3}
)gbnf"_qs;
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

QString MeetingAssistant::briefLanguageCode() const
{
    const std::optional<UILanguage> language = UILanguage::fromRawValue(SettingsKeys::uiLanguageRaw.read(m_defaults));
    const QString code = language ? language->resolvedLanguageCode() : UILanguage::systemLanguageCode();
    return code == u"ru" || code == u"es" ? code : u"en"_qs;
}

QString MeetingAssistant::briefLanguageName() const
{
    const QString code = briefLanguageCode();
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

QString MeetingAssistant::briefGrammar() const
{
    return briefShape(briefLanguageCode());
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
        m_failureCause.reset();
        emit changed();
        return;
    }
    m_sourceTitle = title;
    m_result.clear();
    m_failure.clear();
    m_failureCause.reset();
    // Kept as it was: the brief reads the beginning; the sheet says so.
    m_cut = graphemeCount(trimmed, maximumCharacters + 1) > maximumCharacters;
    m_state = State::working;
    emit changed();

    ChatRequest request;
    request.model = BuiltinModels::resolve(SettingsKeys::builtinLLMModelRaw.read(m_defaults));
    request.instructions = systemPrompt();
    request.prompt = userPrompt(trimmed);
    request.thinking = ThinkingMode::followSetting;
    request.grammar = briefGrammar();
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
        } catch (const MLXError& error) {
            self->fail(error.message(), error.failureCause());
        } catch (const std::exception& error) {
            // The cause an error of ours carries (a UserMessageError's); the
            // words of any other error are read for one here, once.
            const QString words = QString::fromUtf8(error.what());
            self->fail(words, carriedFailureCause(std::current_exception(), words));
        }
        emit self->changed();
    });
}

void MeetingAssistant::fail(const QString& message, std::optional<FailureCause> cause)
{
    m_failure = message;
    m_failureCause = cause;
    m_state = State::failed;
    QuillmarshLog::listen.error(u"Meeting brief failed: "_qs + m_failure);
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
