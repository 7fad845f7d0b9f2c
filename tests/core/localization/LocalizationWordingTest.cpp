// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/LocalizationTable.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

using namespace qm;

namespace {

// Every Russian or Spanish text of a row, the count forms included.
QStringList textsOf(const LocalizationTable::Row& row, const QString& language)
{
    const bool russian = language == u"ru";
    const char16_t* forms[] = {
        russian ? row.russian : row.spanish,
        russian ? row.counted.russianOne : row.counted.spanishOne,
        russian ? row.counted.russianFew : nullptr,
    };
    QStringList texts;
    for (const char16_t* form : forms) {
        if (form != nullptr)
            texts << QString::fromUtf16(form);
    }
    return texts;
}

} // namespace

// The glossary in docs/wording.md fixes one register and one term per idea.
// Each case is a form it rejects, unambiguous in desktop wording: Spanish
// addresses the user with tú and calls the machine "ordenador"; Russian names
// the settings window in quotes, says «пакет» for a batch, «расшифровка» for a
// transcript, «режим прослушивания» for listen mode and writes progress as a
// noun («Загрузка…»), never as the program's first person («Скачиваю…»).
TEST(LocalizationWordingTest, RowsKeepTheGlossaryRegisterAndTerms)
{
    struct Rejected {
        const char* language;
        const char* pattern;
        const char* instead;
    };
    const std::vector<Rejected> rejected = {
        {"es", R"(\b(Elija|Pulse|Abra|Ábrala|Seleccione|Revise|Compruebe|Verifique|Introduzca|Mantenga|Termine|Reinicie|Actualice|Pruebe)\b)",
         "the tú imperative (Elige, Pulsa, Abre, Revisa, Comprueba…)"},
        {"es", R"(\b([Ii]nténtelo|[Vv]uelva a|[Ee]spere|Ejecútela|Deténgala|compruébelo)\b)", "tú: inténtalo, vuelve a, espera…"},
        {"es", R"(\b(su carpeta|Puede deshacer|donde lo quiera|cuando regrese)\b)", "tú: tu carpeta, puedes, quieras, regreses"},
        {"es", R"(\bcomputadora|\b(este|el|un) equipo\b)", "ordenador"},
        {"es", R"(\besta compilación\b)", "esta versión"},
        {"es", R"(\bmodo de escucha\b)", "modo Escucha"},
        {"es", R"(\ben vivo\b)", "en directo"},
        {"ru", R"(в Настройках|в Настройки →)", "в настройках / в разделе «Настройки → …»"},
        {"ru", R"(«Моделях и качестве»)", "в разделе «Модели и качество»"},
        {"ru", R"(\b[Пп]арти(я|и|ю|ей)\b)", "пакет"},
        {"ru", R"(режим\w* слушания)", "режим прослушивания"},
        {"ru", R"([Тт]ранскрипци)", "расшифровка"},
        {"ru", R"(\b(Скачиваю|Готовлю|Преобразую|Расшифровываю|Использую|Останавливаю|Проверяю|Соединяю|Работаю|Слушаю)\b)",
         "a noun for progress (Загрузка…, Подготовка…)"},
        {"ru", R"(Универсальный доступ|[Гг]орячие клавиши)", "специальные возможности, сочетание клавиш"},
        {"ru", R"(\d\s?[KMG]B\b|%\w+\s?[KMG]B\b)", "КБ, МБ, ГБ"},
    };

    const auto rows = LocalizationTable::rows();
    ASSERT_FALSE(rows.empty());
    for (const Rejected& form : rejected) {
        const QRegularExpression pattern(QString::fromUtf8(form.pattern), QRegularExpression::UseUnicodePropertiesOption);
        ASSERT_TRUE(pattern.isValid()) << form.pattern;
        const QString language = QString::fromLatin1(form.language);
        QStringList faults;
        for (const LocalizationTable::Row& row : rows) {
            for (const QString& text : textsOf(row, language)) {
                const auto match = pattern.match(text);
                if (match.hasMatch())
                    faults << QStringLiteral("\"%1\" in \"%2\"").arg(match.captured(), text);
            }
        }
        EXPECT_TRUE(faults.isEmpty()) << "[" << form.language << "] use " << form.instead << ":\n"
                                      << faults.join(u'\n').toStdString();
    }
}

// Dubbing is one feature with one name wherever a text speaks of it (the
// library's menu, the Transcribe pane, the sheet, the window's subtitles):
// «дубляж» in Russian, never «дублировать» (which reads "duplicate") nor
// «озвучка» (voice-over), and «doblaje» or «doblar» in Spanish.
TEST(LocalizationWordingTest, DubbingHasOneNameInEachLanguage)
{
    const QRegularExpression speaksOfDubbing(QStringLiteral(R"(\b[Dd]ub(s|bing|bed)?\b)"));
    const struct {
        const char* language;
        QRegularExpression name;
    } names[] = {
        {"ru", QRegularExpression(QStringLiteral("[Дд]убляж"))},
        {"es", QRegularExpression(QStringLiteral("[Dd][oó]bl"))},
    };
    const QRegularExpression otherRussianNames(QStringLiteral("[Дд]ублир|[Оо]звучк|[Оо]звучить голосом"));
    int dubbingRows = 0;
    for (const LocalizationTable::Row& row : LocalizationTable::rows()) {
        const QString english = QString::fromUtf16(row.english);
        if (!speaksOfDubbing.match(english).hasMatch())
            continue;
        ++dubbingRows;
        for (const auto& name : names) {
            for (const QString& text : textsOf(row, QString::fromLatin1(name.language))) {
                EXPECT_TRUE(name.name.match(text).hasMatch())
                    << name.language << ": \"" << text.toStdString() << "\" for \"" << english.toStdString() << "\"";
                EXPECT_FALSE(otherRussianNames.match(text).hasMatch())
                    << name.language << ": \"" << text.toStdString() << "\" for \"" << english.toStdString() << "\"";
            }
        }
    }
    EXPECT_GE(dubbingRows, 10);
}
