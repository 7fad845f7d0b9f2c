// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/SmolLm3ChatPrompt.h"

#include <QLocale>

namespace qm {

namespace {

QString rightTrimmed(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    text.truncate(end);
    return text;
}

QString leftTrimmedOfLineBreaks(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == u'\n')
        ++start;
    return text.mid(start);
}

QString header(const QString& reasoningMode, const QString& instructions, const QDate& today)
{
    QString text = u"## Metadata\n\nKnowledge Cutoff Date: June 2025\nToday Date: "_qs
                   + QLocale::c().toString(today, u"dd MMMM yyyy"_qs) + u"\nReasoning Mode: "_qs + reasoningMode
                   + u"\n\n## Custom Instructions\n\n"_qs;
    if (!instructions.isEmpty())
        text += instructions + u"\n\n"_qs;
    else if (reasoningMode == u"/no_think")
        text += u"You are a helpful AI assistant named SmolLM, trained by Hugging Face.\n\n"_qs;
    return text;
}

} // namespace

bool SmolLm3ChatPrompt::recognises(const QByteArray& templateSource)
{
    return templateSource.contains("Reasoning Mode: ") && templateSource.contains("## Custom Instructions")
           && templateSource.contains("/system_override") && templateSource.contains("<|im_start|>");
}

QByteArray SmolLm3ChatPrompt::render(const std::vector<LlmChatMessage>& messages, const QVariantMap& context,
                                     const QDate& today)
{
    QString reasoningMode = context.value(u"enable_thinking"_qs, true).toBool() ? u"/think"_qs : u"/no_think"_qs;
    QString system;
    if (!messages.empty() && messages.front().role == u"system") {
        system = messages.front().content;
        if (system.contains(u"/no_think"))
            reasoningMode = u"/no_think"_qs;
        else if (system.contains(u"/think"))
            reasoningMode = u"/think"_qs;
    }
    const QString instructions =
        rightTrimmed(QString(system).replace(u"/no_think"_qs, QString()).replace(u"/think"_qs, QString()));

    QString text = u"<|im_start|>system\n"_qs;
    if (system.contains(u"/system_override"))
        text += rightTrimmed(QString(instructions).replace(u"/system_override"_qs, QString())) + u"<|im_end|>\n"_qs;
    else
        text += header(reasoningMode, instructions, today);

    const QString assistantOpening =
        reasoningMode == u"/think" ? u"<|im_start|>assistant\n"_qs : u"<|im_start|>assistant\n<think>\n\n</think>\n"_qs;
    for (const LlmChatMessage& message : messages) {
        if (message.role == u"user" || message.role == u"tool")
            text += u"<|im_start|>user\n"_qs + message.content + u"<|im_end|>\n"_qs;
        else if (message.role == u"assistant")
            text += assistantOpening + leftTrimmedOfLineBreaks(message.content) + u"<|im_end|>\n"_qs;
    }
    text += assistantOpening;
    return text.toUtf8();
}

} // namespace qm
