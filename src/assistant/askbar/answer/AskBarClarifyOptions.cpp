// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/askbar/answer/AskBarClarifyOptions.h"

#include "llm/query/LLMQuery.h"

#include <QRegularExpression>

namespace qm {

// Extracts the choices from a clarification reply, one per numbered line, in their order and
// without their numbers; other replies give an empty list. Positions need not match the numbers:
// "1. Today" and "3. Later" become entries 0 and 1.
QStringList parseClarifyOptions(const QString& answer)
{
    const QString trimmed = answer.trimmed();
    if (!LLMQuery::isClarificationReply(trimmed))
        return {};
    static const QRegularExpression numbered(QStringLiteral("^[1-3]\\.\\s*(.+)$"));
    QStringList options;
    for (const QString& line : trimmed.split(u'\n', Qt::SkipEmptyParts)) {
        QString piece = line;
        while (!piece.isEmpty() && (piece.front() == u' ' || piece.front() == u'\t'))
            piece.remove(0, 1);
        while (!piece.isEmpty() && (piece.back() == u' ' || piece.back() == u'\t'))
            piece.chop(1);
        // "2. Last week" yields "Last week"; "4. Other", "12. Other" and a bare "1." do not match
        // and are skipped.
        const QRegularExpressionMatch match = numbered.match(piece);
        if (!match.hasMatch())
            continue;
        const QString option = match.captured(1).trimmed();
        if (!option.isEmpty())
            options << option;
    }
    return options;
}

} // namespace qm
