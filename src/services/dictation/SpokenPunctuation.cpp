// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/SpokenPunctuation.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace qm {

namespace {

struct Command {
    const char* phrases; // alternatives separated by "|"
    const char* replacement;
};

// In this order: "точка с запятой" must become ";" before "запятая" could
// take its second word.
constexpr Command commands[] = {
    {"new paragraph", "\n\n"},
    {"new line", "\n"},
    {"новый абзац", "\n\n"},
    {"новая строка|с новой строки", "\n"},
    {"nuevo párrafo|nuevo parrafo", "\n\n"},
    {"nueva línea|nueva linea", "\n"},
    {"bullet|bullet point", "\n• "},
    {"пункт списка|новый пункт", "\n• "},
    {"viñeta|nueva viñeta", "\n• "},
    {"full stop", "."},
    {"question mark", "?"},
    {"exclamation mark|exclamation point", "!"},
    {"semicolon", ";"},
    {"open quote", "«"},
    {"close quote|unquote", "»"},
    {"точка с запятой", ";"},
    {"запятая", ","},
    {"вопросительный знак|знак вопроса", "?"},
    {"восклицательный знак|знак восклицания", "!"},
    {"двоеточие", ":"},
    {"открыть кавычки|открывающая кавычка", "«"},
    {"закрыть кавычки|закрывающая кавычка", "»"},
    {"signo de interrogación|signo de interrogacion", "?"},
    {"signo de exclamación|signo de exclamacion", "!"},
    {"punto y coma", ";"},
    {"dos puntos", ":"},
    {"abrir comillas", "«"},
    {"cerrar comillas", "»"},
};

struct CompiledCommand {
    QRegularExpression pattern;
    QString replacement;
};

// A phrase stands alone when no letter or digit of any script touches it;
// the longer of two alternatives that begin alike is tried first.
QRegularExpression patternFor(const char* phrases)
{
    QStringList alternatives = QString::fromUtf8(phrases).split(QLatin1Char('|'));
    std::stable_sort(alternatives.begin(), alternatives.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (QString& alternative : alternatives)
        alternative = QRegularExpression::escape(alternative);
    return QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}])(?:%1)(?![\\p{L}\\p{N}])").arg(alternatives.join(QLatin1Char('|'))),
                              QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
}

const std::vector<CompiledCommand>& compiledCommands()
{
    static const std::vector<CompiledCommand> compiled = [] {
        std::vector<CompiledCommand> list;
        for (const Command& command : commands)
            list.push_back({patternFor(command.phrases), QString::fromUtf8(command.replacement)});
        return list;
    }();
    return compiled;
}

} // namespace

QString applySpokenPunctuation(const QString& text)
{
    static const QRegularExpression spaces(QStringLiteral("[ \\t]+"));
    static const QRegularExpression spaceBeforeMark(QStringLiteral(" +([,.!?;:])"));
    QString result = text;
    for (const CompiledCommand& command : compiledCommands()) {
        // A literal replacement: no back-references in the inserted text.
        QString rewritten;
        qsizetype from = 0;
        QRegularExpressionMatchIterator matches = command.pattern.globalMatch(result);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            rewritten += QStringView(result).mid(from, match.capturedStart() - from);
            rewritten += command.replacement;
            from = match.capturedEnd();
        }
        rewritten += QStringView(result).mid(from);
        result = rewritten;
    }
    result.replace(spaces, QStringLiteral(" "));
    result.replace(spaceBeforeMark, QStringLiteral("\\1"));
    result.replace(QStringLiteral("\n "), QStringLiteral("\n"));
    return result.trimmed();
}

} // namespace qm
