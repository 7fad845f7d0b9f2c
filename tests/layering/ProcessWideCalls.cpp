// SPDX-License-Identifier: GPL-3.0-or-later
#include "layering/ProcessWideCalls.h"

#include "layering/CodeOnly.h"

#include <QRegularExpression>
#include <QStringList>

namespace qm::test {

const QString& processWideAccessorPattern()
{
    // The group is non-capturing, so processWideCalls can wrap this in its own group and read the
    // whole accessor from captured(1).
    static const QString pattern = QStringLiteral(R"(\b(?:\w+\s*::\s*)+(?:shared|standard|system|desktop|current))");
    return pattern;
}

QString accessorName(const QString& written)
{
    QString name = written;
    // Whitespace goes first, or a name written `qm :: Foo` would not match the prefix.
    name.remove(QRegularExpression(QStringLiteral(R"(\s)")));
    if (name.startsWith(QStringLiteral("qm::")))
        name.remove(0, 4);
    return name;
}

int lineAt(const QString& text, qsizetype offset)
{
    return int(QStringView(text).left(offset).count(u'\n')) + 1;
}

QList<ProcessWideCall> processWideCalls(const QString& source)
{
    static const QRegularExpression call(QStringLiteral("(%1)\\s*\\(\\s*\\)").arg(processWideAccessorPattern()));
    // `return Foo::shared();` fits up to the closing parenthesis, with `return` taken as the type;
    // its semicolon then prevents the match.
    static const QRegularExpression definition(QStringLiteral(
        R"(^\s*(static\s+)?(const\s+)?[\w:<>]+\s*[&*]?\s+[&*]?\s*(\w+\s*::\s*)+\w+\s*\(\s*\)\s*(const\s*)?(\{.*)?$)"));
    QList<ProcessWideCall> calls;
    // The index gives the reported line, so codeOnly has to keep the line breaks.
    const QStringList text = codeOnly(source).split(u'\n');
    for (int i = 0; i < text.size(); ++i) {
        QList<ProcessWideCall> onLine;
        auto matches = call.globalMatch(text[i]);
        while (matches.hasNext())
            onLine << ProcessWideCall{i + 1, accessorName(matches.next().captured(1))};
        // With two matches the line stays, so an accessor called inside a one-line definition's
        // body is still reported.
        if (onLine.size() == 1 && definition.match(text[i]).hasMatch())
            onLine.clear();
        calls << onLine;
    }
    return calls;
}

} // namespace qm::test
