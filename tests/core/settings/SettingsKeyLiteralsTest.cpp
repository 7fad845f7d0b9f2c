// SPDX-License-Identifier: GPL-3.0-or-later
// Code outside the settings folder names a stored setting through the list's
// key constants (SettingsKeys::name), never by spelling its key again.

#include "support/TestPaths.h"
#include "core/settings/SettingsList.h"

#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace qm {
namespace {

struct StringLiteral {
    int line;
    QString text;
};

// The string literals of C++, QML or JavaScript source, with the line each
// starts on; comments are skipped, so a key named in a comment is not a use.
// Escapes are kept as written, which is enough to recognise a key's text.
QList<StringLiteral> stringLiterals(const QString& source)
{
    QList<StringLiteral> found;
    int line = 1;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        const QChar next = i + 1 < source.size() ? source[i + 1] : QChar();
        if (c == u'\n') {
            ++line;
        } else if (c == u'/' && next == u'/') {
            while (i < source.size() && source[i] != u'\n')
                ++i;
            --i;
        } else if (c == u'/' && next == u'*') {
            for (i += 2; i + 1 < source.size() && !(source[i] == u'*' && source[i + 1] == u'/'); ++i)
                line += source[i] == u'\n' ? 1 : 0;
            ++i;
        } else if (c == u'"' || c == u'\'') {
            StringLiteral literal{line, {}};
            for (++i; i < source.size() && source[i] != c && source[i] != u'\n'; ++i) {
                if (source[i] == u'\\' && i + 1 < source.size())
                    literal.text += source[i++];
                literal.text += source[i];
            }
            found.append(literal);
        }
    }
    return found;
}

QSet<QString> listedKeys()
{
#define QM_KEY_TEXT(Type, name, setter, key, defaultValue) QStringLiteral(key),
    return {QM_SETTINGS_LIST(QM_KEY_TEXT, QM_KEY_TEXT)};
#undef QM_KEY_TEXT
}

// "file:line: key" for every key of the list spelled as a literal in `source`.
QStringList keyLiterals(const QString& file, const QString& source)
{
    static const QSet<QString> keys = listedKeys();
    QStringList uses;
    for (const StringLiteral& literal : stringLiterals(source)) {
        if (keys.contains(literal.text))
            uses << QStringLiteral("%1:%2: \"%3\"").arg(file).arg(literal.line).arg(literal.text);
    }
    return uses;
}

TEST(SettingsKeyLiterals, ScannerFindsKeysInCodeAndIgnoresComments)
{
    const QString source = QStringLiteral("// \"ui.theme\" in a comment\n"
                                          "/* \"ui.language\"\n   spans lines */ const auto a = \"ui.theme\";\n"
                                          "property string k: 'hotkey.modifier' // QML\n"
                                          "auto b = \"ui.theme.other\"; auto c = \"say \\\"ui.theme\\\"\";\n"
                                          "auto url = \"http://example.org\"; auto d = \"ui.developerMode\";\n");
    EXPECT_EQ(keyLiterals(QStringLiteral("f.cpp"), source),
              (QStringList{QStringLiteral("f.cpp:3: \"ui.theme\""), QStringLiteral("f.cpp:4: \"hotkey.modifier\""),
                           QStringLiteral("f.cpp:6: \"ui.developerMode\"")}));
}

TEST(SettingsKeyLiterals, NoFileOutsideTheSettingsFolderSpellsAListedKey)
{
    const QString sourceRoot = test::sourceDirectory() + QStringLiteral("/src");
    const QString settingsFolder = sourceRoot + QStringLiteral("/core/settings/");
    const QStringList patterns{QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.qml"),
                               QStringLiteral("*.js"), QStringLiteral("*.inc")};
    QStringList uses;
    int scanned = 0;
    QDirIterator files(sourceRoot, patterns, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.startsWith(settingsFolder))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        uses << keyLiterals(path.mid(sourceRoot.size() - 3), QString::fromUtf8(file.readAll()));
        ++scanned;
    }
    EXPECT_GT(scanned, 50);
    EXPECT_TRUE(uses.isEmpty()) << "use SettingsKeys::<name> instead of the key text:\n"
                                << uses.join(u'\n').toStdString();
}

} // namespace
} // namespace qm
