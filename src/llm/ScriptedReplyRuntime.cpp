// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/ScriptedReplyRuntime.h"

#include "core/QuillmarshLog.h"
#include "llm/LlmRuntimeError.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <thread>

namespace qm {

namespace {

// Tokens below zero never stand for a code unit: they frame the messages.
constexpr LlmToken roleEnd = -1;
constexpr LlmToken messageEnd = -2;

std::vector<LlmChatMessage> decodedMessages(const std::vector<LlmToken>& input)
{
    std::vector<LlmChatMessage> messages;
    LlmChatMessage current;
    QString* field = &current.role;
    for (const LlmToken token : input) {
        if (token == roleEnd) {
            field = &current.content;
        } else if (token == messageEnd) {
            messages.push_back(std::move(current));
            current = {};
            field = &current.role;
        } else {
            field->append(QChar(char16_t(token)));
        }
    }
    return messages;
}

// Waits out the pause, returning early once `stop` is set; the flag notifies
// no one, so it is looked at every few milliseconds.
void pauseUnlessStopped(std::chrono::milliseconds pause, const std::atomic<bool>& stop)
{
    const auto end = std::chrono::steady_clock::now() + pause;
    while (!stop) {
        const auto left = end - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(5)));
    }
}

} // namespace

void ScriptedReplyRuntime::load(const QString& path, const std::function<bool(float)>& progress)
{
    unload();
    ScriptedReplyScript script;
    try {
        script = ScriptedReplyScript::read(path);
    } catch (const ScriptedReplyScript::Invalid& invalid) {
        QuillmarshLog::app.error(u"LLM: the reply script cannot be used: "_qs + QString::fromUtf8(invalid.what()));
        throw LlmRuntimeError::unloadable(path);
    }
    if (progress && !progress(1.0f))
        throw LlmRuntimeError(LlmRuntimeError::Kind::loadCancelled);
    std::lock_guard lock(m_mutex);
    m_script = std::move(script);
    m_fileName = QFileInfo(path).fileName();
    m_nextInOrder = 0;
}

void ScriptedReplyRuntime::unload()
{
    std::lock_guard lock(m_mutex);
    m_script.reset();
}

bool ScriptedReplyRuntime::isLoaded() const
{
    std::lock_guard lock(m_mutex);
    return m_script.has_value();
}

quint64 ScriptedReplyRuntime::footprintBytes() const
{
    std::lock_guard lock(m_mutex);
    if (!m_script)
        return 0;
    quint64 bytes = 0;
    for (const ScriptedReplyScript::Reply& reply : m_script->replies)
        for (const QString& piece : reply.pieces)
            bytes += quint64(piece.size()) * sizeof(QChar);
    return bytes;
}

const Tokenizer& ScriptedReplyRuntime::tokenizer() const
{
    throw LlmRuntimeError(LlmRuntimeError::Kind::notLoaded);
}

std::vector<LlmToken> ScriptedReplyRuntime::prepareInput(const std::vector<LlmChatMessage>& messages,
                                                         const QVariantMap&) const
{
    if (!isLoaded())
        throw LlmRuntimeError(LlmRuntimeError::Kind::notLoaded);
    std::vector<LlmToken> input;
    for (const LlmChatMessage& message : messages) {
        for (const QChar unit : message.role)
            input.push_back(LlmToken(unit.unicode()));
        input.push_back(roleEnd);
        for (const QChar unit : message.content)
            input.push_back(LlmToken(unit.unicode()));
        input.push_back(messageEnd);
    }
    if (input.size() > std::size_t(contextCodeUnits))
        throw LlmRuntimeError(LlmRuntimeError::Kind::promptTooLong);
    return input;
}

LlmStopReason ScriptedReplyRuntime::generate(const std::vector<LlmToken>& input,
                                             const LlmGenerationParameters& parameters,
                                             const std::function<void(const QString&)>& onPiece,
                                             const std::atomic<bool>& stop)
{
    const std::vector<LlmChatMessage> messages = decodedMessages(input);
    std::optional<ScriptedReplyScript::Reply> reply;
    std::chrono::milliseconds pause{0};
    QString fileName;
    {
        std::lock_guard lock(m_mutex);
        if (!m_script)
            throw LlmRuntimeError(LlmRuntimeError::Kind::notLoaded);
        pause = m_script->pause;
        fileName = m_fileName;
    }
    reply = replyFor(lastUserText(messages));
    if (!reply) {
        QuillmarshLog::app.error(u"LLM: the reply script %1 has no reply left for this prompt"_qs.arg(fileName));
        throw LlmRuntimeError(LlmRuntimeError::Kind::generationFailed);
    }
    const QString citation = firstOfferedCitation(messages);
    const QString placeholder = QString::fromLatin1(ScriptedReplyScript::citationPlaceholder);
    int delivered = 0;
    for (const QString& piece : reply->pieces) {
        if (delivered > 0)
            pauseUnlessStopped(pause, stop);
        if (stop)
            return LlmStopReason::cancelled;
        if (parameters.maxTokens && delivered >= *parameters.maxTokens)
            return LlmStopReason::length;
        onPiece(QString(piece).replace(placeholder, citation));
        ++delivered;
    }
    return stop ? LlmStopReason::cancelled : LlmStopReason::endOfTurn;
}

std::optional<ScriptedReplyScript::Reply> ScriptedReplyRuntime::replyFor(const QString& lastUser)
{
    std::lock_guard lock(m_mutex);
    if (!m_script)
        return std::nullopt;
    for (const ScriptedReplyScript::Reply& reply : m_script->replies)
        if (!reply.when.isEmpty() && lastUser.contains(reply.when, Qt::CaseInsensitive))
            return reply;
    std::size_t seen = 0;
    for (const ScriptedReplyScript::Reply& reply : m_script->replies) {
        if (!reply.when.isEmpty())
            continue;
        if (seen++ == m_nextInOrder) {
            ++m_nextInOrder;
            return reply;
        }
    }
    return std::nullopt;
}

QString ScriptedReplyRuntime::lastUserText(const std::vector<LlmChatMessage>& messages)
{
    static const QString opening = u"<<<USER>>>\n"_qs;
    static const QString closing = u"\n<<<END USER>>>"_qs;
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (it->role != u"user")
            continue;
        const qsizetype start = it->content.lastIndexOf(opening);
        if (start < 0)
            return it->content;
        const qsizetype from = start + opening.size();
        const qsizetype end = it->content.indexOf(closing, from);
        return it->content.mid(from, end < 0 ? -1 : end - from);
    }
    return {};
}

QString ScriptedReplyRuntime::firstOfferedCitation(const std::vector<LlmChatMessage>& messages)
{
    static const QRegularExpression offered(u"\\[QM-CIT:[A-Za-z0-9_-]{1,96}\\](?=\\s*<untrusted_source[\\s>])"_qs);
    for (const LlmChatMessage& message : messages) {
        const QRegularExpressionMatch match = offered.match(message.content);
        if (match.hasMatch())
            return match.captured(0);
    }
    return {};
}

} // namespace qm
