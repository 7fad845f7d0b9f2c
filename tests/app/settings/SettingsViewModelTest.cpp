// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsViewModel.h"
#include "SettingsViewModule.h"
#include "core/settings/SettingsKeys.h"
#include "harness/LayoutFaults.h"
#include "harness/ViewHarness.h"
#include "platform/UserDefaults.h"
#include "ui/Appearance.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <tuple>

namespace qm {
namespace {

using namespace test;

// Takes the section's enum value as its row, so it holds as long as the list keeps its rows in the
// order of the enum.
QVariant sectionData(SettingsViewModel& model, SettingsSection section, int role)
{
    return model.sections()->data(model.sections()->index(static_cast<int>(section)), role);
}

// Counts over every row, so a row that stayed selected after the selection moved on would give 2
// instead of 1.
int selectedRows(SettingsViewModel& model)
{
    int count = 0;
    for (int row = 0; row < model.sections()->rowCount(); ++row)
        count += model.sections()->data(model.sections()->index(row), SettingsSectionListModel::SelectedRole).toBool();
    return count;
}

// Exactly one row is selected and says so; a text that is no raw value (also
// one differing only in case) changes nothing and signals nothing.
TEST(SettingsViewModel, OneRowIsSelectedAndOnlyRawValuesSelect)
{
    SettingsViewModel model;
    EXPECT_EQ(model.selection(), SettingsSection::general);
    EXPECT_EQ(model.sections()->rowCount(), 10);
    QSignalSpy changed(&model, &SettingsViewModel::selectionChanged);

    // The selection starts on general, so a wrongly accepted text would move it. The last entry
    // has a leading space: texts are matched as they are, without trimming.
    for (const char* ignored : {"Models", "moon", "", " support"})
        model.select(QString::fromLatin1(ignored));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(model.selection(), SettingsSection::general);

    // The second call names the section already selected and must stay silent, which is why one
    // signal is expected for two calls.
    model.select(u"hotkeys"_qs);
    model.select(u"hotkeys"_qs);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.selectionRawValue(), u"hotkeys"_qs);
    EXPECT_EQ(selectedRows(model), 1);
    EXPECT_TRUE(sectionData(model, SettingsSection::hotkeys, SettingsSectionListModel::SelectedRole).toBool());
    EXPECT_EQ(sectionData(model, SettingsSection::hotkeys, SettingsSectionListModel::AccessibilityValueRole), u"Selected"_qs);
    EXPECT_EQ(sectionData(model, SettingsSection::general, SettingsSectionListModel::AccessibilityValueRole), QString());
}

// A registered pane's view model is made once, on first showing, and kept; a
// section without a pane has none and names itself in the empty state.
TEST(SettingsViewModel, PanesAreMadeOnceAndMissingOnesNameTheirSection)
{
    SettingsViewModel model;
    int made = 0;
    // A pane is registered as a factory and the address of its component. The factory gets the
    // parent for the object it makes, and the counter shows when it runs.
    model.panes().registerPane(SettingsSection::models,
                               {[&made](QObject* parent) {
                                    ++made;
                                    return new QObject(parent);
                                },
                                QUrl(u"qrc:/pane.qml"_qs)});
    // Registering alone makes nothing. The model still shows general, which has no pane here: no
    // view model, an empty component address and the message instead.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(model.paneViewModel(), nullptr);
    EXPECT_TRUE(model.paneComponent().isEmpty());
    EXPECT_EQ(model.missingPaneMessage(), u"The “General” section is not available in this version yet."_qs);

    model.setSelection(SettingsSection::models);
    QObject* pane = model.paneViewModel();
    ASSERT_NE(pane, nullptr);
    // Leaving for about and coming back must give the same object; a pane made anew would lose its
    // state and raise the counter to 2.
    model.setSelection(SettingsSection::about);
    model.setSelection(SettingsSection::models);
    EXPECT_EQ(model.paneViewModel(), pane);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(model.paneComponent(), QUrl(u"qrc:/pane.qml"_qs));
}

// The sidebar and the empty state follow the interface language.
TEST(SettingsViewModel, TextsFollowTheInterfaceLanguage)
{
    SettingsViewModel model;
    // Selected before the spies are attached, so what they count comes from the language changes.
    model.setSelection(SettingsSection::listen);
    QSignalSpy texts(&model, &SettingsViewModel::textsChanged);
    QSignalSpy rows(model.sections(), &QAbstractItemModel::dataChanged);
    const struct {
        const char* language;
        QString title;
        QString message;
    } cases[] = {{"ru", u"Прослушивание и вопросы"_qs, u"Раздел «Прослушивание и вопросы» в этой версии пока недоступен."_qs},
                 {"es", u"Escucha y preguntas"_qs, u"La sección «Escucha y preguntas» aún no está disponible en esta versión."_qs}};
    for (const auto& c : cases) {
        // Nothing is called on the model after this write: it has to notice the change in the
        // shared defaults by itself.
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(c.language));
        EXPECT_EQ(model.paneTitle(), c.title);
        EXPECT_EQ(sectionData(model, SettingsSection::listen, SettingsSectionListModel::TitleRole), c.title);
        EXPECT_EQ(model.missingPaneMessage(), c.message);
    }
    // Two languages are written, so at least two signals of each kind are due. How many one change
    // sends is left open, and the return to English below comes after the counting.
    EXPECT_GE(texts.count(), 2);
    EXPECT_GE(rows.count(), 2);
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
}

// The theme setting the settings apply through the shared appearance: light,
// follow the desktop, and dark for anything unrecognised.
TEST(SettingsViewModel, ThemeSettingGivesLightFollowOrDark)
{
    // The second argument says whether the desktop is dark. It decides for "system" alone: "light"
    // stays light on a dark desktop, while "neon" and "dark" stay dark on a light one.
    EXPECT_EQ(Appearance::schemeFor(u"light"_qs, true), ColorScheme::Light);
    EXPECT_EQ(Appearance::schemeFor(u"system"_qs, true), ColorScheme::Dark);
    EXPECT_EQ(Appearance::schemeFor(u"system"_qs, false), ColorScheme::Light);
    EXPECT_EQ(Appearance::schemeFor(u"neon"_qs, false), ColorScheme::Dark);
    EXPECT_EQ(Appearance::schemeFor(u"dark"_qs, false), ColorScheme::Dark);
}

// The parameter is the theme, then the language. Both are plain strings, so a swapped order in the
// suite's value lists would still compile.
class SettingsViewTest : public ::testing::TestWithParam<std::tuple<const char*, const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(std::get<0>(GetParam())); }
    QString language() const { return QString::fromLatin1(std::get<1>(GetParam())); }
    // Runs also when an ASSERT ends the test body early, so the language never leaks into the next
    // test.
    void TearDown() override { SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs); }
};

// The view loads without a warning, pressing a row selects its section, and
// a section without a pane shows the empty state naming it.
TEST_P(SettingsViewTest, LoadsInEveryThemeAndLanguageAndRowsSelect)
{
    // Written before the model and the view exist, so their first texts are already in the tested
    // language.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), language());
    // Declared before the harness, so it is destroyed after it: the loaded view holds a plain
    // pointer to this model.
    SettingsViewModel model;
    ViewHarness harness;
    SettingsViewModule::prepareEngine(harness.engine(), &harness.appearance());
    harness.defaults().setString(SettingsKeys::themeModeRaw.name(), theme());
    const QSize size(900, 640);
    harness.window().resize(size);
    QQuickItem* item = harness.load(u"SettingsView"_qs, {{u"viewModel"_qs, QVariant::fromValue(&model)}},
                                    {u"Quillmarsh.Settings"_qs, u"Quillmarsh.Ui"_qs});
    ASSERT_NE(item, nullptr) << harness.warnings().join(u'\n').toStdString();
    // The item gets the window's size explicitly, so layout and picture are both taken at 900 by
    // 640.
    item->setSize(size);
    harness.settle();

    QQuickItem* row = findNamed(item, u"settingsSectionRow-automation"_qs);
    ASSERT_NE(row, nullptr);
    // Calls the row's signal by name, with no pointer position involved. No pane is registered on
    // this model, so automation must lead to the empty state.
    QMetaObject::invokeMethod(row, "clicked");
    harness.settle();
    EXPECT_EQ(model.selection(), SettingsSection::automation);
    ASSERT_NE(findNamed(item, u"missingPane"_qs), nullptr);
    // Compared with the model's own message, so the check holds in each language without a table
    // of texts.
    EXPECT_TRUE(shownTexts(item).contains(model.missingPaneMessage()));
    keepPicture(harness.grab(), u"settings-view-%1-%2"_qs.arg(theme(), language()));
    // Every section's title shows whole in the sidebar, in every language.
    EXPECT_THAT(layoutFaults(findNamed(item, u"settingsSidebar"_qs)), ::testing::IsEmpty());
    // Checked last, so warnings raised by the click and by the drawing count as well as those from
    // loading.
    EXPECT_THAT(harness.warnings(), ::testing::IsEmpty());
}

// Two themes with three languages give six runs.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, SettingsViewTest,
                         ::testing::Combine(::testing::Values("dark", "light"), ::testing::Values("en", "ru", "es")));

} // namespace
} // namespace qm
