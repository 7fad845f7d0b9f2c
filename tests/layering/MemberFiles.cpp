// SPDX-License-Identifier: GPL-3.0-or-later
#include "layering/MemberFiles.h"

#include "layering/CodeOnly.h"
#include "layering/FunctionLengths.h"

#include <QMap>
#include <QRegularExpression>

namespace qm::test {
namespace {

// A member `source` defines out of line, as its definition names it, with
// the namespaces the definition stands in.
struct Definition {
    QString name;
    QStringList namespaces;
};

// For each line of `code` (the first at index 1), the namespaces open where
// it begins, outermost first.
QList<QStringList> namespacesByLine(const QString& code)
{
    static const QRegularExpression namespaceHead(QStringLiteral(R"(\bnamespace\s+([\w:\s]*?)\s*$)"));
    QList<QStringList> opened; // for each open brace, the namespaces it opened
    QList<QStringList> byLine{{}, {}};
    qsizetype statementStart = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i] == u'{') {
            const auto head = namespaceHead.match(code.mid(statementStart, i - statementStart));
            opened << (head.hasMatch() ? head.captured(1).remove(u' ').split(QStringLiteral("::"), Qt::SkipEmptyParts)
                                       : QStringList());
        } else if (code[i] == u'}' && !opened.isEmpty()) {
            opened.removeLast();
        } else if (code[i] == u'\n') {
            QStringList namespaces;
            for (const QStringList& names : opened)
                namespaces << names;
            byLine << namespaces;
        }
        if (code[i] == u'{' || code[i] == u'}' || code[i] == u';')
            statementStart = i + 1;
    }
    return byLine;
}

// The members `source` defines out of line: those with a body, and the
// special members declared `= default` at namespace level.
QList<Definition> definitions(const QString& source)
{
    const QString code = codeOnly(source);
    const QList<QStringList> namespaces = namespacesByLine(code);
    const auto at = [&](int line) { return namespaces.value(line); };
    QList<Definition> found;
    for (const FunctionLength& function : functionLengths(source))
        found << Definition{function.name, at(function.firstLine)};
    static const QRegularExpression defaulted(
        QStringLiteral(R"(((?:\w+\s*::\s*)+~?\w+)\s*\([^;{}()]*\)\s*(?:noexcept\s*)?=\s*default\s*;)"));
    for (auto it = defaulted.globalMatch(code); it.hasNext();) {
        const auto match = it.next();
        const int line = int(QStringView(code).left(match.capturedStart()).count(u'\n')) + 1;
        found << Definition{match.captured(1).remove(u' '), at(line)};
    }
    return found;
}

// The names `source` gives a class by another name (`using Catalog =
// RegionalModelCatalog;`), each with the class's own.
QMap<QString, QString> classAliases(const QString& source, const QSet<QString>& classes)
{
    static const QRegularExpression alias(QStringLiteral(R"(\busing\s+(\w+)\s*=\s*(?:\w+\s*::\s*)*(\w+)\s*;)"));
    QMap<QString, QString> aliases;
    for (auto it = alias.globalMatch(codeOnly(source)); it.hasNext();) {
        const auto match = it.next();
        if (classes.contains(match.captured(2)))
            aliases.insert(match.captured(1), match.captured(2));
    }
    return aliases;
}

// What qualifies a member's name: the namespaces written before its classes,
// and the classes, outermost first.
struct Qualifiers {
    QStringList namespaces;
    QStringList classes;
};

Qualifiers qualifiersOf(const QString& name, const QSet<QString>& classes, const QMap<QString, QString>& aliases)
{
    static const QRegularExpression operatorName(QStringLiteral(R"(::operator\b.*$)"));
    QStringList parts = QString(name).remove(operatorName).split(QStringLiteral("::"));
    if (!name.contains(operatorName))
        parts.removeLast();
    Qualifiers qualifiers;
    for (const QString& part : parts) {
        const QString named = aliases.value(part, part);
        if (classes.contains(named))
            qualifiers.classes << named;
        else if (qualifiers.classes.isEmpty())
            qualifiers.namespaces << part;
    }
    return qualifiers;
}

// Whether `baseName` begins with the outermost class's name, or with it after
// the names of the namespaces around it (ResearchEngineFailure for
// `ResearchEngine::Failure`), or with a nested class's own name.
bool namedAfterOneOf(const QString& baseName, const QStringList& namespaces, const QStringList& owners)
{
    for (qsizetype from = 0; from <= namespaces.size(); ++from) {
        // A namespace's name may be written in lower case (dubhelper in DubHelperNeuralVoice).
        const QString around = namespaces.mid(from).join(QString());
        if (baseName.startsWith(around, Qt::CaseInsensitive) && baseName.mid(around.size()).startsWith(owners.first()))
            return true;
    }
    static const QStringList partsOfTheirOuterClass{QStringLiteral("Impl"), QStringLiteral("Private")};
    for (qsizetype i = 1; i < owners.size(); ++i) {
        if (!partsOfTheirOuterClass.contains(owners[i]) && baseName.startsWith(owners[i]))
            return true;
    }
    return false;
}

} // namespace

QSet<QString> declaredClasses(const QString& source)
{
    static const QRegularExpression head(
        QStringLiteral(R"((\benum\s+)?\b(?:class|struct)\s+(?:\[\[[^\]]*\]\]\s*)?(?:\w+\s*::\s*)*([A-Za-z_]\w*)\b)"));
    QSet<QString> names;
    for (auto it = head.globalMatch(codeOnly(source)); it.hasNext();) {
        const auto match = it.next();
        if (match.captured(1).isEmpty())
            names << match.captured(2);
    }
    return names;
}

QStringList classesDefinedElsewhere(const QString& baseName, const QString& source, const QSet<QString>& classes)
{
    const QMap<QString, QString> aliases = classAliases(source, classes);
    QStringList elsewhere;
    for (const Definition& definition : definitions(source)) {
        const Qualifiers qualifiers = qualifiersOf(definition.name, classes, aliases);
        if (qualifiers.classes.isEmpty() || elsewhere.contains(qualifiers.classes.first()))
            continue;
        if (!namedAfterOneOf(baseName, definition.namespaces + qualifiers.namespaces, qualifiers.classes))
            elsewhere << qualifiers.classes.first();
    }
    return elsewhere;
}

} // namespace qm::test
