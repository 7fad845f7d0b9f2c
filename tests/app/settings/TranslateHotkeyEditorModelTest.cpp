// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsViewModule.h"
#include "TranslateHotkeyEditorModel.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/TranslateHotkeyMap.h"
#include "harness/ViewHarness.h"
#include "platform/InMemoryKeychain.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <QQuickItem>

#include <gtest/gtest.h>

#include <tuple>

namespace qm {
namespace {

using namespace test;
using Binding = TranslateHotkeyEditorModel::Binding;

// A Russian reader dictating with detection: the seeded map is M → English,
// N → Spanish.
struct RussianReaderDefaults : InMemoryUserDefaults {
    RussianReaderDefaults() { setString(u"ui.language"_qs, u"ru"_qs); }
};

struct EditorFixture {
    // `stored`: the text under "dictation.translateMap" once the store is
    // made; absent leaves the map the store seeds.
    explicit EditorFixture(std::optional<QString> stored = std::nullopt)
    {
        if (stored)
            defaults.setString(u"dictation.translateMap"_qs, *stored);
    }
    QString stored() const { return settings.translateHotkeyMapJSON(); }
    QStringList rows() const
    {
        QStringList shown;
        for (const Binding& row : editor.bindings())
            shown << row.letter + u'=' + row.lang;
        return shown;
    }
    RussianReaderDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings{defaults, keychain};
    TranslateHotkeyEditorModel editor{settings};
};

QString allLettersBound()
{
    QStringList members;
    for (const QString& letter : TranslateHotkeyEditorModel::letters())
        members << u"\"%1\":\"de\""_qs.arg(letter);
    return u'{' + members.join(u',') + u'}';
}

TEST(TranslateHotkeyEditorModel, NothingStoredShowsTheSeededEnglishAndSpanishLetters)
{
    EditorFixture f;
    f.editor.viewShown();
    EXPECT_EQ(f.rows(), (QStringList{u"M=en"_qs, u"N=es"_qs}));
    const QModelIndex n = f.editor.index(1);
    EXPECT_EQ(f.editor.data(n, TranslateHotkeyEditorModel::LanguageValueRole), u"Español"_qs);
    // N's menu offers every letter but M.
    const QStringList choices = f.editor.data(n, TranslateHotkeyEditorModel::LetterChoicesRole).toStringList();
    EXPECT_EQ(choices.size(), 25);
    EXPECT_FALSE(choices.contains(u"M"_qs));
    EXPECT_EQ(choices.at(f.editor.data(n, TranslateHotkeyEditorModel::LetterIndexRole).toInt()), u"N"_qs);
    EXPECT_EQ(TranslateHotkeyEditorModel::languageCodes().size(), 17);
}

// "Add binding" takes the first free letter, bound to English.
TEST(TranslateHotkeyEditorModel, AddingTakesTheFirstFreeLetter)
{
    const struct {
        const char* stored;
        QStringList after;
    } cases[] = {
        {R"({"A":"ru","B":"de"})", {u"A=ru"_qs, u"B=de"_qs, u"C=en"_qs}},
        {R"({"M":"en"})", {u"A=en"_qs, u"M=en"_qs}},
        {"{}", {u"A=en"_qs}},
    };
    for (const auto& c : cases) {
        EditorFixture f(QString::fromUtf8(c.stored));
        f.editor.viewShown();
        ASSERT_TRUE(f.editor.canAddBinding());
        f.editor.addBinding();
        EXPECT_EQ(f.rows(), c.after) << c.stored; // reloaded from the stored map, sorted
        EXPECT_EQ(parseTranslateHotkeyMap(f.stored()).size(), c.after.size()) << c.stored;
    }
}

// With every letter bound, adding would silently rebind one: it is disabled
// and does nothing when called.
TEST(TranslateHotkeyEditorModel, WithEveryLetterBoundNothingCanBeAdded)
{
    EditorFixture f(allLettersBound());
    f.editor.viewShown();
    const QString before = f.stored();
    EXPECT_FALSE(f.editor.canAddBinding());
    f.editor.addBinding();
    EXPECT_EQ(f.stored(), before);
    EXPECT_EQ(parseTranslateHotkeyMap(f.stored()).value(u"M"_qs), u"de"_qs);
    f.editor.removeBinding(0);
    EXPECT_TRUE(f.editor.canAddBinding());
}

TEST(TranslateHotkeyEditorModel, RemovingEveryRowStoresTheEmptyMapForGood)
{
    EditorFixture f;
    f.editor.viewShown();
    f.editor.removeBinding(1);
    f.editor.removeBinding(0);
    EXPECT_EQ(f.stored(), u"{}"_qs);
    EXPECT_TRUE(f.editor.isEmpty());
    // A new editor (the pane shown again) keeps it empty: no seed again.
    TranslateHotkeyEditorModel again(f.settings);
    again.viewShown();
    EXPECT_TRUE(again.isEmpty());
    EXPECT_EQ(f.stored(), u"{}"_qs);
}

// Text that is no JSON object of texts shows nothing and stays as it is
// until the first edit replaces it.
TEST(TranslateHotkeyEditorModel, UnreadableTextStaysUntilTheFirstEdit)
{
    EditorFixture f(u"[1,2]"_qs);
    f.editor.viewShown();
    EXPECT_TRUE(f.editor.isEmpty());
    EXPECT_EQ(f.stored(), u"[1,2]"_qs);
    f.editor.addBinding();
    EXPECT_EQ(parseTranslateHotkeyMap(f.stored()), (TranslateHotkeyMap{{u"A"_qs, u"en"_qs}}));
}

// A stored map is shown and written back normalised once it is loaded;
// letters and codes the menus lack keep their rows and are kept as they are.
TEST(TranslateHotkeyEditorModel, ALoadedMapIsWrittenBackNormalised)
{
    EditorFixture f(uR"({"m":"EN","7":"xx","z":"ru"})"_qs);
    f.editor.viewShown();
    EXPECT_EQ(f.rows(), (QStringList{u"7=xx"_qs, u"M=en"_qs, u"Z=ru"_qs}));
    EXPECT_EQ(parseTranslateHotkeyMap(f.stored()),
              (TranslateHotkeyMap{{u"7"_qs, u"xx"_qs}, {u"M"_qs, u"en"_qs}, {u"Z"_qs, u"ru"_qs}}));
    const QModelIndex odd = f.editor.index(0);
    EXPECT_EQ(f.editor.data(odd, TranslateHotkeyEditorModel::LetterIndexRole), -1);
    EXPECT_EQ(f.editor.data(odd, TranslateHotkeyEditorModel::LanguageIndexRole), -1);
    EXPECT_EQ(f.editor.data(odd, TranslateHotkeyEditorModel::LanguageValueRole), u"XX"_qs);
}

// Moving a row to a free letter drops the old letter from the map; changing
// a language keeps the other rows.
TEST(TranslateHotkeyEditorModel, EditsReplaceTheRowInTheStoredMap)
{
    EditorFixture f;
    f.editor.viewShown();
    f.editor.setLetter(0, u"B"_qs);
    EXPECT_EQ(parseTranslateHotkeyMap(f.stored()), (TranslateHotkeyMap{{u"B"_qs, u"en"_qs}, {u"N"_qs, u"es"_qs}}));
    EXPECT_EQ(f.rows(), (QStringList{u"B=en"_qs, u"N=es"_qs}));
    f.editor.setLanguage(1, static_cast<int>(TranslateHotkeyEditorModel::languageCodes().indexOf(u"uz"_qs)));
    EXPECT_EQ(parseTranslateHotkeyMap(f.stored()).value(u"N"_qs), u"uz"_qs);
    // A change made elsewhere reloads the rows.
    f.settings.setTranslateHotkeyMapJSON(uR"({"Q":"ja"})"_qs);
    EXPECT_TRUE(QM_PUMP_UNTIL(f.rows() == QStringList{u"Q=ja"_qs}));
}

class TranslateHotkeyEditorViewTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    void TearDown() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }
};

// The editor loads without a warning with its rows, and with none it shows
// the note; removing a row from the view stores the smaller map.
TEST_P(TranslateHotkeyEditorViewTest, LoadsWithRowsAndWhenEmpty)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language());
    EditorFixture f;
    ViewHarness harness;
    SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
    const QSize size(640, 200);
    harness.window().resize(size);
    QQuickItem* item = harness.load(u"TranslateHotkeyEditor"_qs, {{u"viewModel"_qs, QVariant::fromValue(&f.editor)}},
                                    {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
    ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
    item->setWidth(size.width());
    harness.settle();
    EXPECT_EQ(f.editor.rowCount(), 2);
    keepPicture(harness.grab(), u"translate-editor-%1-%2"_qs.arg(theme(), language()));

    QQuickItem* remove = findNamed(findNamed(item, u"binding-N"_qs), u"removeBinding"_qs);
    ASSERT_NE(remove, nullptr);
    QMetaObject::invokeMethod(remove, "clicked");
    harness.settle();
    EXPECT_EQ(parseTranslateHotkeyMap(f.stored()), (TranslateHotkeyMap{{u"M"_qs, u"en"_qs}}));
    f.editor.removeBinding(0);
    harness.settle();
    QQuickItem* note = findNamed(item, u"emptyNote"_qs);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    keepPicture(harness.grab(), u"translate-editor-empty-%1-%2"_qs.arg(theme(), language()));
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, TranslateHotkeyEditorViewTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm
