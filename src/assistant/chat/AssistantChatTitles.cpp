// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/chat/AssistantChatTitles.h"

#include "base/text/Graphemes.h"

#include <QRegularExpression>

namespace qm {

namespace {

constexpr qsizetype titleLimit = 120;
constexpr qsizetype firstMessageTitleWhole = 52;
constexpr qsizetype firstMessageTitleKept = 51;
constexpr qsizetype projectLimit = 80;
constexpr qsizetype instructionsLimit = 4000;

// The title a chat has until something better is known. Stored as written:
// it is also how the answer tasks recognise a chat still to be named.
QString newChatTitle() { return QStringLiteral("New chat"); }

} // namespace

QString normalizedTitle(const QString& title)
{
    const QString trimmed = title.trimmed();
    return trimmed.isEmpty() ? newChatTitle() : leadingGraphemes(trimmed, titleLimit);
}

QString titleFromFirstMessage(const QString& text)
{
    // Line feed, vertical tab, form feed, carriage return, next line, line
    // and paragraph separators.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\x{000A}-\\x{000D}\\x{0085}\\x{2028}\\x{2029}]"));
    const QStringList lines = text.split(lineBreaks, Qt::SkipEmptyParts);
    const QString line = (lines.isEmpty() ? text : lines.first()).trimmed();
    if (line.isEmpty())
        return newChatTitle();
    if (graphemeCount(line, firstMessageTitleWhole + 1) > firstMessageTitleWhole)
        return leadingGraphemes(line, firstMessageTitleKept) + QStringLiteral("…");
    return line;
}

std::optional<QString> normalizedProject(const std::optional<QString>& project)
{
    if (!project)
        return std::nullopt;
    const QString trimmed = project->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return leadingGraphemes(trimmed, projectLimit);
}

QString leadingCustomInstructions(const QString& instructions)
{
    return leadingGraphemes(instructions, instructionsLimit);
}

} // namespace qm
