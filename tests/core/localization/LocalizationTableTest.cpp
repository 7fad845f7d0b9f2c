// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/localization/LocalizationTable.h"

#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

using namespace qm;

namespace {

// The printf-style placeholders of a text, counted by their exact form: "%@",
// "%d", "%ld", "%lld", "%1$d", "%2$@", "%.1f", "%%" ... A "%" that starts no
// placeholder counts as a lone "%".
QMap<QString, int> placeholders(const QString& text)
{
    // Built once, since the static lasts for the whole run. The parts stand in printf order:
    // position ("2$"), flags, width, precision, length and conversion, so a token such as "%02d"
    // is taken whole. A space is not among the flags here, so "50% done" gives a lone "%" and not
    // "% d".
    static const QRegularExpression placeholder(
        QStringLiteral(R"(%(?:\d+\$)?[-+#0]*\d*(?:\.\d+)?(?:hh|h|ll|l|q|L|z|t|j)?[@dDiuUxXoOfFeEgGaAcCsSp%])"));
    QMap<QString, int> counts;
    qsizetype at = 0;
    // Each pass takes at least one character, since a lone "%" is a token too, so the search moves
    // on and ends when indexOf gives -1.
    while ((at = text.indexOf(u'%', at)) != -1) {
        // The match has to start at this very "%". Without the anchor, the lone "%" in "50% or %d"
        // would find the "%d" further on, which would then be counted twice while the lone sign
        // went missing.
        const auto match = placeholder.match(text, at, QRegularExpression::NormalMatch,
                                             QRegularExpression::AnchorAtOffsetMatchOption);
        const QString token = match.hasMatch() ? match.captured() : QStringLiteral("%");
        ++counts[token];
        // Stepping over the whole token keeps the second sign of "%%" from opening a token of its
        // own: "%%%d" reads as "%%" and then "%d".
        at += token.size();
    }
    return counts;
}

QString describe(const QMap<QString, int>& counts)
{
    QStringList parts;
    // QMap walks its keys in sorted order, so equal counts print alike. The number is filled in
    // before the token, because a token such as "%1$d" holds a marker that a later arg call would
    // replace.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        parts << QStringLiteral("%1×%2").arg(it.value()).arg(it.key());
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(u' ');
}

} // namespace

// Checks the counting helper on its own, since the next test is only as strict as the tokens it
// tells apart.
TEST(LocalizationTableTest, PlaceholderCountingTellsEveryKindApart)
{
    struct Case {
        QString text;
        QMap<QString, int> expected;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Plain text"), {}},
        {QStringLiteral("%d selected"), {{QStringLiteral("%d"), 1}}},
        {QStringLiteral("%@ of %@"), {{QStringLiteral("%@"), 2}}},
        {QStringLiteral("Downloading… %1$d%% of %2$@"),
         {{QStringLiteral("%1$d"), 1}, {QStringLiteral("%%"), 1}, {QStringLiteral("%2$@"), 1}}},
        {QStringLiteral("%ld / %lld / %lu"), {{QStringLiteral("%ld"), 1}, {QStringLiteral("%lld"), 1}, {QStringLiteral("%lu"), 1}}},
        {QStringLiteral("%.1f GB, %02d:%02d"), {{QStringLiteral("%.1f"), 1}, {QStringLiteral("%02d"), 2}}},
        {QStringLiteral("50% done"), {{QStringLiteral("%"), 1}}},
        {QStringLiteral("%%%d"), {{QStringLiteral("%%"), 1}, {QStringLiteral("%d"), 1}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placeholders(c.text), c.expected) << c.text.toStdString() << " gave " << describe(placeholders(c.text)).toStdString();

    // Moving a placeholder is fine; dropping, adding or changing one is not.
    EXPECT_EQ(placeholders(QStringLiteral("%d selected")), placeholders(QStringLiteral("выбрано: %d")));
    // Both sides hold two placeholders, but the maps differ: one "%1$d" and one "%2$d" against two
    // of "%2$d". Comparing totals would miss it.
    EXPECT_NE(placeholders(QStringLiteral("%1$d of %2$d")), placeholders(QStringLiteral("%2$d из %2$d")));
    // The length modifier is part of the token, so "%d" and "%ld" are different keys.
    EXPECT_NE(placeholders(QStringLiteral("%d items")), placeholders(QStringLiteral("%ld элементов")));
    // The left side gives "%d" and "%%", the right side "%d" and a lone "%", so a percent sign
    // that lost its escape shows up.
    EXPECT_NE(placeholders(QStringLiteral("%d%%")), placeholders(QStringLiteral("%d%")));
}

// Compares maps of tokens, so a rendering may reorder its placeholders. A singular form must keep
// the number as well: "one match" for "%d matches" would be a fault.
TEST(LocalizationTableTest, EveryRenderingKeepsExactlyThePlaceholdersOfItsKey)
{
    // With an empty table the loop would have nothing to compare, and the test would pass without
    // checking a text.
    ASSERT_FALSE(LocalizationTable::rows().empty());
    QStringList faults;
    for (const LocalizationTable::Row& row : LocalizationTable::rows()) {
        const QString key = QString::fromUtf16(row.english);
        const auto expected = placeholders(key);
        const std::pair<const char*, const char16_t*> forms[] = {
            {"ru", row.russian},
            {"es", row.spanish},
            {"en one", row.counted.englishOne},
            {"ru one", row.counted.russianOne},
            {"ru few", row.counted.russianFew},
            {"es one", row.counted.spanishOne},
            {"en other", row.counted.englishOther},
        };
        for (const auto& [language, rendering] : forms) {
            // A null form is one the row does not have. Whether it should have it is the next
            // test's matter.
            if (rendering == nullptr)
                continue;
            const QString text = QString::fromUtf16(rendering);
            const auto found = placeholders(text);
            if (found != expected) {
                // One arg call with all the texts fills the markers in a single pass. In a chain
                // of calls, a "%1$d" inside the key would itself be taken for a marker.
                faults << QStringLiteral("[%1] \"%2\" -> \"%3\": key has %4, rendering has %5")
                              .arg(QLatin1String(language), key, text, describe(expected), describe(found));
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A key may be listed more than once as long as its Russian and Spanish agree, so these two texts
// do not depend on which of its rows is read.
TEST(LocalizationTableTest, RowsAreCompleteAndAKeyHasOneRendering)
{
    struct Seen {
        QString russian;
        QString spanish;
    };
    QHash<QString, Seen> seen;
    QStringList faults;
    for (const LocalizationTable::Row& row : LocalizationTable::rows()) {
        const QString key = QString::fromUtf16(row.english);
        // fromUtf16 turns a null pointer into an empty string, so the check below catches a
        // missing rendering and a blank one alike.
        const Seen renderings{QString::fromUtf16(row.russian), QString::fromUtf16(row.spanish)};
        if (key.isEmpty() || renderings.russian.isEmpty() || renderings.spanish.isEmpty())
            faults << QStringLiteral("empty text in the row of \"%1\"").arg(key);
        const LocalizationTable::CountForms& counted = row.counted;
        // englishOther is not among the forms a counted row must have; the placeholder test above
        // still compares it where a row sets it.
        const bool everyForm = counted.englishOne && counted.russianOne && counted.russianFew && counted.spanishOne;
        if (row.isCounted() && !everyForm)
            faults << QStringLiteral("the counted text \"%1\" lacks a form").arg(key);
        const auto previous = seen.constFind(key);
        if (previous != seen.constEnd()
            && (previous->russian != renderings.russian || previous->spanish != renderings.spanish)) {
            faults << QStringLiteral("\"%1\" is listed twice with different renderings").arg(key);
        }
        // Stored only after the comparison, or the row would be compared with itself and never
        // differ. A repeated key replaces its entry, so a third row is measured against the
        // second.
        seen.insert(key, renderings);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The language is passed in, so the test needs no stored interface language. Texts come back as
// templates, with "%@" or "%1$d%%" still unfilled.
TEST(LocalizationTableTest, TellingRowsLookUpAsWritten)
{
    struct Case {
        QString english;
        QString russian;
        QString spanish;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("Help & Feedback"), QStringLiteral("Помощь и обратная связь"), QStringLiteral("Ayuda y comentarios")},
        {QStringLiteral("Checking for updates…"), QStringLiteral("Проверка обновлений…"), QStringLiteral("Buscando actualizaciones…")},
        {QStringLiteral("Update available: %@"), QStringLiteral("Доступно обновление: %@"), QStringLiteral("Actualización disponible: %@")},
        {QStringLiteral("Downloading… %1$d%% of %2$@"), QStringLiteral("Загрузка… %1$d%% из %2$@"),
         QStringLiteral("Descargando… %1$d%% de %2$@")},
        {QStringLiteral("Delete folder (%d items)"), QStringLiteral("Удалить папку (%d элементов)"),
         QStringLiteral("Eliminar carpeta (%d elementos)")},
        {QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("OK")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(localizedForLanguage(c.english, QStringLiteral("ru")), c.russian);
        EXPECT_EQ(localizedForLanguage(c.english, QStringLiteral("es")), c.spanish);
    }
}

// Every count a view shows, in every language, against the common locale
// data's rules: the Russian forms turn on the last two digits (11-14 take
// "many"), English and Spanish on whether the count is exactly one.
TEST(LocalizationTableTest, CountedTextsTakeTheFormOfTheirCount)
{
    const QString key = QStringLiteral("%d matches");
    const QString en1 = QStringLiteral("%d match"), enN = QStringLiteral("%d matches");
    // The digit in each name is a sample count for its form: 1 for one, 2 for few, 5 for many. The
    // texts keep their "%d", since the lookup picks a form and leaves the number to be filled in.
    const QString ru1 = QStringLiteral("%d совпадение"), ru2 = QStringLiteral("%d совпадения"),
                  ru5 = QStringLiteral("%d совпадений");
    const QString es1 = QStringLiteral("%d coincidencia"), esN = QStringLiteral("%d coincidencias");
    struct Case {
        qint64 count;
        QString english;
        QString russian;
        QString spanish;
    };
    // The counts sit where the rules part. 21 takes the Russian singular while English and Spanish
    // stay plural. 111 and 112 take "many" although 101 and 22 do not, and 1001 ends in 01 and is
    // singular again. -1 reads like 1 in all three languages, so the sign must not matter.
    const std::vector<Case> cases = {
        {0, enN, ru5, esN},   {1, en1, ru1, es1},   {2, enN, ru2, esN},   {3, enN, ru2, esN},
        {5, enN, ru5, esN},   {11, enN, ru5, esN},  {12, enN, ru5, esN},  {21, enN, ru1, esN},
        {22, enN, ru2, esN},  {25, enN, ru5, esN},  {101, enN, ru1, esN}, {111, enN, ru5, esN},
        {112, enN, ru5, esN}, {114, enN, ru5, esN}, {1001, enN, ru1, esN}, {-1, en1, ru1, es1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(localizedCountForLanguage(key, c.count, QStringLiteral("en")), c.english);
        EXPECT_EQ(localizedCountForLanguage(key, c.count, QStringLiteral("ru")), c.russian);
        EXPECT_EQ(localizedCountForLanguage(key, c.count, QStringLiteral("es")), c.spanish);
    }
}

// A key that leaves its number open ("%d file(s)") never shows "(s)" to a
// reader: every count reads in a form of its own in every language.
TEST(LocalizationTableTest, NoCountReadsWithAnOpenPlural)
{
    // 3 serves as the second count because it is a plain plural in English but the "few" form in
    // Russian ("%d файла").
    const struct {
        const char* key;
        const char* english1;
        const char* english3;
        const char* russian3;
        const char* spanish1;
    } cases[] = {
        {"%d file(s)", "%d file", "%d files", "%d файла", "%d archivo"},
        {"%d item(s) selected", "%d item selected", "%d items selected", "Выбрано %d объекта", "%d elemento seleccionado"},
    };
    for (const auto& c : cases) {
        const QString key = QString::fromUtf8(c.key);
        SCOPED_TRACE(c.key);
        EXPECT_EQ(localizedCountForLanguage(key, 1, QStringLiteral("en")), QString::fromUtf8(c.english1));
        EXPECT_EQ(localizedCountForLanguage(key, 3, QStringLiteral("en")), QString::fromUtf8(c.english3));
        EXPECT_EQ(localizedCountForLanguage(key, 3, QStringLiteral("ru")), QString::fromUtf8(c.russian3));
        EXPECT_EQ(localizedCountForLanguage(key, 1, QStringLiteral("es")), QString::fromUtf8(c.spanish1));
    }
    QStringList open;
    for (const LocalizationTable::Row& row : LocalizationTable::rows()) {
        // A row without forms is skipped: in English it reads as its key, as the next test pins,
        // so an "(s)" in it would stay.
        if (!row.isCounted())
            continue;
        // These counts reach each form: 1 the singulars, 2 the Russian "few", 0 and 5 "many", and
        // 21 the Russian singular beside an English and Spanish plural.
        for (qint64 count : {0, 1, 2, 5, 21})
            for (const char* language : {"en", "ru", "es"}) {
                const QString shown =
                    localizedCountForLanguage(QString::fromUtf16(row.english), count, QString::fromLatin1(language));
                if (shown.contains(QStringLiteral("(s)")))
                    open << QStringLiteral("[%1, %2] %3").arg(QLatin1String(language)).arg(count).arg(shown);
            }
    }
    EXPECT_TRUE(open.isEmpty()) << open.join(u'\n').toStdString();
}

// A text without count forms reads as the plain lookup gives it, so a counted
// call never blanks or garbles a text that has no forms yet.
TEST(LocalizationTableTest, AnUncountedTextReadsAsThePlainLookup)
{
    for (const char* language : {"en", "ru", "es"}) {
        const QString code = QString::fromLatin1(language);
        // One key is in the table and one is not. The count is 1 because that asks for a singular,
        // a form neither key has. English has to give the key back unchanged.
        for (const QString& key : {QStringLiteral("Help & Feedback"), QStringLiteral("No such text %d")})
            EXPECT_EQ(localizedCountForLanguage(key, 1, code), code == u"en" ? key : localizedForLanguage(key, code));
    }
}

// Texts name what a Linux desktop has: its key names ("Super", "Ctrl+Alt+C")
// and the engine that runs here ("System speech"), never a Mac's key glyphs,
// its speech service or a speed measured on its chips.
TEST(LocalizationTableTest, NoTextNamesAMacKeyOrEngine)
{
    const QStringList macOnly = {QStringLiteral("⌘"), QStringLiteral("⌥"), QStringLiteral("⌃"),
                                 QStringLiteral("Apple Speech"), QStringLiteral(" on Apple Silicon")};
    QStringList faults;
    for (const LocalizationTable::Row& row : LocalizationTable::rows()) {
        // The English key is scanned too, as it is the text an English reader sees.
        for (const char16_t* text : {row.english, row.russian, row.spanish}) {
            for (const QString& word : macOnly) {
                if (QString::fromUtf16(text).contains(word))
                    faults << QString::fromUtf16(text);
            }
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// A rendering names the device its English text names: where English says
// "phone", Russian and Spanish say their word for a phone, not "iPhone".
TEST(LocalizationTableTest, APhoneIsAPhoneInEveryLanguage)
{
    QStringList faults;
    for (const LocalizationTable::Row& row : LocalizationTable::rows()) {
        // Where the English itself names that device, the renderings may do so too, so the row is
        // left out.
        if (QString::fromUtf16(row.english).contains(QStringLiteral("iPhone")))
            continue;
        for (const char16_t* text : {row.russian, row.spanish}) {
            if (QString::fromUtf16(text).contains(QStringLiteral("iPhone")))
                faults << QString::fromUtf16(text);
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
