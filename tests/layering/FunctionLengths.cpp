// SPDX-License-Identifier: GPL-3.0-or-later
#include "layering/FunctionLengths.h"

#include "layering/CodeOnly.h"

#include <QRegularExpression>

namespace qm::test {
namespace {

// Preprocessor lines (with their continuations) become blank: a macro's
// braces are not a body of this file.
QString withoutPreprocessorLines(QString code)
{
    bool continued = false;
    qsizetype lineStart = 0;
    while (lineStart < code.size()) {
        qsizetype lineEnd = code.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = code.size();
        const QString line = code.mid(lineStart, lineEnd - lineStart);
        const bool directive = continued || line.trimmed().startsWith(u'#');
        continued = directive && line.trimmed().endsWith(u'\\');
        if (directive)
            code.replace(lineStart, lineEnd - lineStart, QString(lineEnd - lineStart, u' '));
        lineStart = lineEnd + 1;
    }
    return code;
}

// The index of the brace that closes the one at `open`.
qsizetype matchingBrace(const QString& code, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        if (code[i] == u'{')
            ++depth;
        else if (code[i] == u'}' && --depth == 0)
            return i;
    }
    return code.size() - 1;
}

QString withoutTemplateArgumentLists(QString head)
{
    static const QRegularExpression angles(QStringLiteral(R"(<[^<>;{}]*>)"));
    for (QString before; before != head;) {
        before = head;
        head.replace(angles, QStringLiteral(" "));
    }
    return head;
}

enum class Opening { scope, function, memberInitialiser, other };

// Whether a `:` follows the parameter list: a constructor's member
// initialisers, whose braces (`m_b{2}`) are not the body.
bool hasMemberInitialisers(const QString& head)
{
    const qsizetype open = head.indexOf(u'(');
    if (open < 0)
        return false;
    int depth = 0;
    for (qsizetype i = open; i < head.size(); ++i) {
        if (head[i] == u'(') {
            ++depth;
        } else if (head[i] == u')') {
            --depth;
        } else if (depth == 0 && head[i] == u':') {
            const bool scopeOperator = (i + 1 < head.size() && head[i + 1] == u':') || (i > 0 && head[i - 1] == u':');
            if (!scopeOperator)
                return true;
        }
    }
    return false;
}

// What the `{` ending `head` opens, at namespace or class level.
Opening classify(const QString& head)
{
    const QString plain = withoutTemplateArgumentLists(head).trimmed();
    static const QRegularExpression namespaceHead(QStringLiteral(R"((\bnamespace\b[\w\s:]*|\bextern\s*)$)"));
    static const QRegularExpression typeHead(QStringLiteral(R"(\b(class|struct|union)\b[^()]*$)"));
    static const QRegularExpression enumHead(QStringLiteral(R"(\benum\b[^()]*$)"));
    if (namespaceHead.match(plain).hasMatch() || (typeHead.match(plain).hasMatch() && !enumHead.match(plain).hasMatch()))
        return Opening::scope;
    if (enumHead.match(plain).hasMatch() || !plain.contains(u'('))
        return Opening::other;
    // `auto table = make(...) {` cannot be, but `x = {` and `= [](...) {` are values.
    static const QRegularExpression assignment(QStringLiteral(R"((?<![=!<>])=(?!=))"));
    const QString beforeParameters = plain.left(plain.indexOf(u'('));
    static const QRegularExpression operatorName(QStringLiteral(R"(\boperator\b.*$)"));
    if (QString(beforeParameters).remove(operatorName).contains(assignment))
        return Opening::other;
    if (hasMemberInitialisers(plain)) {
        static const QRegularExpression afterMember(QStringLiteral(R"([\w>]\s*$)"));
        if (afterMember.match(head).hasMatch())
            return Opening::memberInitialiser;
    }
    return Opening::function;
}

// A test's body is named by its suite and case as the test program prints
// it ("Reader.OpensAFile"): every test in a file shares the macro's name.
QString testName(const QString& head)
{
    static const QRegularExpression test(
        QStringLiteral(R"(\b(?:TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\s*\(\s*(\w+)\s*,\s*(\w+)\s*\)\s*$)"));
    const auto match = test.match(head);
    return match.hasMatch() ? match.captured(1) + u'.' + match.captured(2) : QString();
}

QString functionName(const QString& head)
{
    if (const QString test = testName(head); !test.isEmpty())
        return test;
    static const QRegularExpression name(
        QStringLiteral(R"(((?:~?\w+\s*::\s*)*)(\boperator\s*(\(\s*\)|[^\s(]+)|~?\b\w+)\s*\()"));
    const auto match = name.match(withoutTemplateArgumentLists(head));
    if (!match.hasMatch())
        return head.simplified();
    QString qualified = match.captured(1) + match.captured(2);
    return qualified.remove(u' ');
}

int lineOf(const QString& code, qsizetype index)
{
    return int(QStringView(code).left(index).count(u'\n')) + 1;
}

} // namespace

QList<FunctionLength> functionLengths(const QString& source)
{
    const QString code = withoutPreprocessorLines(codeOnly(source));
    QList<FunctionLength> functions;
    QString head;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u';') {
            head.clear();
        } else if (c == u'}') {
            head.clear(); // a namespace or class closes
        } else if (c != u'{') {
            head += c;
        } else {
            switch (classify(head)) {
            case Opening::scope:
                head.clear(); // its declarations are read at this same level
                break;
            case Opening::function: {
                const qsizetype close = matchingBrace(code, i);
                functions << FunctionLength{functionName(head), lineOf(code, i), lineOf(code, close) - lineOf(code, i) + 1};
                i = close;
                head.clear();
                break;
            }
            case Opening::memberInitialiser:
            case Opening::other:
                i = matchingBrace(code, i);
                head += QStringLiteral("{}");
                break;
            }
        }
    }
    return functions;
}

} // namespace qm::test
