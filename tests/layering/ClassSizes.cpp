// SPDX-License-Identifier: GPL-3.0-or-later
#include "layering/ClassSizes.h"

#include "layering/CodeOnly.h"

#include <QRegularExpression>
#include <QStringList>

namespace qm::test {
namespace {

// The index just past the brace that closes the one opened before `from`.
qsizetype closingBrace(const QString& code, qsizetype from)
{
    int depth = 1;
    qsizetype i = from;
    for (; i < code.size() && depth > 0; ++i) {
        if (code[i] == u'{')
            ++depth;
        else if (code[i] == u'}')
            --depth;
    }
    return i;
}

// The body's own level: a nested brace block (an inline function's body, a
// nested type, an initialiser) becomes the end of the statement it belongs to.
QString ownLevel(const QString& body)
{
    QString flat;
    int depth = 0;
    for (const QChar c : body) {
        if (c == u'{') {
            if (depth++ == 0)
                flat += u';';
        } else if (c == u'}') {
            --depth;
        } else if (depth == 0) {
            flat += c;
        }
    }
    return flat;
}

// Qt's class macros take no semicolon, so they are removed before the body is
// cut into statements; with them go the access labels and the markers that
// only make a member invocable.
QString withoutMacros(QString level)
{
    static const QRegularExpression macroCall(
        QStringLiteral(R"(\b(Q_PROPERTY|Q_ENUM|Q_ENUMS|Q_FLAG|Q_DISABLE_COPY\w*|Q_DECLARE_\w+|Q_CLASSINFO|QML_\w+)\s*\()"));
    for (auto match = macroCall.match(level); match.hasMatch(); match = macroCall.match(level)) {
        qsizetype i = match.capturedEnd();
        for (int depth = 1; i < level.size() && depth > 0; ++i) {
            if (level[i] == u'(')
                ++depth;
            else if (level[i] == u')')
                --depth;
        }
        level.replace(match.capturedStart(), i - match.capturedStart(), u' ');
    }
    static const QRegularExpression bare(QStringLiteral(
        R"(\b(Q_OBJECT|Q_GADGET|QML_\w+|Q_INVOKABLE|Q_SIGNAL|Q_SLOT)\b|\b(public|private|protected)(\s+(slots|Q_SLOTS))?\s*:(?!:)|\b(signals|Q_SIGNALS)\s*:)"));
    level.replace(bare, QStringLiteral(" "));
    return level;
}

bool declaresFunction(QString statement)
{
    static const QRegularExpression notAMember(
        QStringLiteral(R"(^\s*(using|friend|typedef|enum|class|struct|union|static_assert)\b)"));
    if (statement.trimmed().isEmpty() || notAMember.match(statement).hasMatch())
        return false;
    static const QRegularExpression angles(QStringLiteral(R"(<[^<>]*>)"));
    for (QString before; before != statement;) {
        before = statement;
        statement.replace(angles, QStringLiteral(" "));
    }
    static const QRegularExpression name(QStringLiteral(R"((\boperator\s*(\(\)|[^\s(]+)|~?\b\w+)\s*\()"));
    const auto call = name.match(statement);
    if (!call.hasMatch())
        return false;
    // `int width = measure();` is a data member with an initialiser.
    const qsizetype assignment = statement.indexOf(u'=');
    return assignment < 0 || assignment > call.capturedStart();
}

} // namespace

QList<ClassSize> classSizes(const QString& source)
{
    const QString code = codeOnly(source);
    static const QRegularExpression head(QStringLiteral(
        R"((\benum\s+)?\b(class|struct)\s+(\[\[[^\]]*\]\]\s*)?([A-Za-z_]\w*)(\s+final)?\s*(:[^;{}()]*)?\{)"));
    QList<ClassSize> classes;
    for (auto it = head.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        if (!match.captured(1).isEmpty())
            continue;
        const qsizetype start = match.capturedEnd();
        const QString body = code.mid(start, closingBrace(code, start) - 1 - start);
        ClassSize size{match.captured(4), 0};
        for (const QString& statement : withoutMacros(ownLevel(body)).split(u';')) {
            if (declaresFunction(statement))
                ++size.memberFunctions;
        }
        classes << size;
    }
    return classes;
}

} // namespace qm::test
