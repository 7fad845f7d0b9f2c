// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/LocalizationTable.h"
#include "support/TestPaths.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

// One string literal: plain, u"…" or u8"…", with its escapes.
const QString literal = QStringLiteral(R"((?:u8?|U|L)?"(?:[^"\\\n]|\\.)*")");

// The text a C++ or JavaScript literal stands for, escapes resolved.
QString unescaped(const QString& quoted)
{
    const qsizetype open = quoted.indexOf(u'"');
    const QString body = quoted.mid(open + 1, quoted.size() - open - 2);
    QString text;
    for (qsizetype i = 0; i < body.size(); ++i) {
        if (body[i] != u'\\' || i + 1 == body.size()) {
            text += body[i];
            continue;
        }
        const QChar escaped = body[++i];
        if (escaped == u'n')
            text += u'\n';
        else if (escaped == u't')
            text += u'\t';
        else if (escaped == u'u' && i + 4 < body.size()) {
            text += QChar(body.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else
            text += escaped;
    }
    return text;
}

// The names that look a literal up in a source file: `qsTr`, `localized`,
// `localizedFromDefaults`, and the file's own one-line wrappers of `localized`
// taking a C string (`QString text(const char* english) { return localized(…`).
QStringList lookupNames(const QString& source)
{
    static const QRegularExpression wrapper(QStringLiteral(
        R"(QString\s+(\w+)\s*\(\s*const\s+(?:char|char16_t)\s*\*\s*\w+\s*\)\s*\{\s*return\s+localized\()"));
    QStringList names{QStringLiteral("qsTr"), QStringLiteral("localized"), QStringLiteral("localizedFromDefaults"),
                      QStringLiteral("localizedCount")};
    for (auto it = wrapper.globalMatch(source); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// Every literal key a source file looks up through one of `names`, in order. A
// key may be written as adjacent literals, bare or inside QStringLiteral,
// QString::fromUtf8 and the like.
QStringList keysLookedUpBy(const QString& source, const QStringList& names)
{
    const QRegularExpression call(
        QStringLiteral(R"(\b(?:%1)\(\s*(?:QStringLiteral\(|QString::fromUtf(?:8|16)\(|QLatin1String\(|QLatin1StringView\()?\s*((?:%2\s*)+))")
            .arg(names.join(u'|'), literal));
    const QRegularExpression piece(literal);
    QStringList keys;
    for (auto it = call.globalMatch(source); it.hasNext();) {
        QString key;
        for (auto pieces = piece.globalMatch(it.next().captured(1)); pieces.hasNext();)
            key += unescaped(pieces.next().captured());
        keys << key;
    }
    return keys;
}

// Every literal key a source file looks up, counted or not.
QStringList lookedUpKeys(const QString& source)
{
    return keysLookedUpBy(source, lookupNames(source));
}

// The keys a source file looks up as counted texts, whose form follows a count.
QStringList countedKeys(const QString& source)
{
    return keysLookedUpBy(source, {QStringLiteral("localizedCount")});
}

// The texts of a row that are empty or missing, by language and form.
QStringList missingForms(const LocalizationTable::Row& row, bool counted)
{
    const std::pair<const char*, const char16_t*> forms[] = {
        {"ru many", row.russian},   {"es other", row.spanish},
        {"en one", row.counted.englishOne}, {"ru one", row.counted.russianOne},
        {"ru few", row.counted.russianFew}, {"es one", row.counted.spanishOne},
    };
    QStringList missing;
    for (const auto& [name, text] : forms) {
        const bool required = counted || text == row.russian || text == row.spanish;
        if (required && (text == nullptr || QString::fromUtf16(text).isEmpty()))
            missing << QString::fromLatin1(name);
    }
    return missing;
}

TEST(InterfaceTextCoverage, TheScanFindsEveryWayAKeyIsWritten)
{
    const struct {
        const char* source;
        QStringList keys;
    } cases[] = {
        {R"(text: qsTr("Delete All"))", {"Delete All"}},
        {R"(return localized(QStringLiteral("Open file or folder"));)", {"Open file or folder"}},
        {R"(localizedFromDefaults(u"Checking…"_s))", {"Checking…"}},
        {R"(localized(QString::fromUtf8("Right ⌘")))", {"Right ⌘"}},
        {"localized(QStringLiteral(\"An optional alternative \"\n        \"for files.\"))", {"An optional alternative for files."}},
        {R"(qsTr("Say \"hi\"\u2026"))", {"Say \"hi\"…"}},
        {"QString text(const char* english)\n{\n    return localized(QString::fromUtf8(english));\n}\n"
         "QString A::title() const { return text(\"Source\"); }",
         {"Source"}},
        // A key built at run time is no literal; a plain call of another function is no lookup.
        {R"(formatPlaceholders(localizedCount(u"%d matches"_qs, total), {n}))", {"%d matches"}},
        {R"(localized(key); tr("x"); notlocalized("y"); context(QStringLiteral("z")))", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(lookedUpKeys(QString::fromUtf8(c.source)), c.keys);
    }
}

// A counted text needs every form of every language: the singular of English
// and Spanish, and the one, few and many forms of Russian.
TEST(InterfaceTextCoverage, EveryLiteralKeyInTheSourcesHasRussianAndSpanishInEveryForm)
{
    QHash<QString, const LocalizationTable::Row*> table;
    for (const LocalizationTable::Row& row : LocalizationTable::rows())
        table.insert(QString::fromUtf16(row.english), &row);

    QStringList missing;
    int keys = 0;
    QDirIterator it(test::sourceDirectory() + QStringLiteral("/src"),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString source = QString::fromUtf8(file.readAll());
        const QStringList counted = countedKeys(source);
        for (const QString& key : lookedUpKeys(source)) {
            ++keys;
            const LocalizationTable::Row* row = table.value(key);
            const QStringList forms = row == nullptr ? QStringList{QStringLiteral("row")}
                                                     : missingForms(*row, counted.contains(key));
            if (!forms.isEmpty())
                missing << QStringLiteral("%1: \"%2\" lacks %3").arg(file.fileName(), key, forms.join(u", "));
        }
    }
    EXPECT_GT(keys, 0);
    EXPECT_THAT(missing, ::testing::IsEmpty());
}

} // namespace
} // namespace qm
