// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppearanceMenuModel.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace qm {
namespace {

// The titles of the menu's items and which one carries the checkmark.
struct MenuState {
    QStringList titles;
    // Holds the value of the checked item, not its title, so it stays the same when the interface
    // language changes.
    QString checked;
};

// Reads the menu through its model roles, as a view would. Checked values are appended and not
// assigned, so two checkmarks would give a joined string such as "darklight" and fail the
// comparison.
MenuState stateOf(const MenuChoicesModel& choices)
{
    MenuState state;
    for (int i = 0; i < choices.rowCount(); ++i) {
        const QModelIndex index = choices.index(i);
        state.titles << choices.data(index, MenuChoicesModel::TitleRole).toString();
        if (choices.data(index, MenuChoicesModel::CheckedRole).toBool())
            state.checked += choices.data(index, MenuChoicesModel::ValueRole).toString();
    }
    return state;
}

// Matching is exact and case-sensitive: "Dark" and "sepia" both end at the dark fallback, and only
// "light" and "system" lead elsewhere. Symbol, checkmark and value text must agree for each stored
// value.
TEST(AppearanceMenuModel, AnyAppearanceOtherThanLightOrSystemShowsAsDark)
{
    struct Case {
        // No value means that the key is never written, which is a different case from a stored
        // string the menu does not know.
        std::optional<QString> stored;
        QString symbol;
        QString checked;
        QString value;
    };
    const std::vector<Case> cases = {
        {std::nullopt, u"moon"_qs, u"dark"_qs, u"Dark (Midnight)"_qs},
        {u"dark"_qs, u"moon"_qs, u"dark"_qs, u"Dark (Midnight)"_qs},
        {u"Dark"_qs, u"moon"_qs, u"dark"_qs, u"Dark (Midnight)"_qs},
        {u""_qs, u"moon"_qs, u"dark"_qs, u"Dark (Midnight)"_qs},
        {u"sepia"_qs, u"moon"_qs, u"dark"_qs, u"Dark (Midnight)"_qs},
        {u"light"_qs, u"sun.max"_qs, u"light"_qs, u"Light"_qs},
        {u"system"_qs, u"circle.lefthalf.filled"_qs, u"system"_qs, u"Follow System"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(u"(absent)"_qs).toStdString());
        // A new store for each case, so that the absent case really finds no key and no earlier
        // value leaks in.
        InMemoryUserDefaults defaults;
        if (c.stored)
            SettingsKeys::themeModeRaw.write(defaults, *c.stored);
        AppearanceMenuModel menus(defaults);
        EXPECT_EQ(menus.themeSymbol(), c.symbol);
        EXPECT_EQ(stateOf(*menus.themeChoices()).checked, c.checked);
        EXPECT_EQ(menus.themeValueText(), c.value);
    }
}

// The language falls back to the system item, so a checkmark is shown even for "de", which the
// menu does not offer, or for "EN", which differs from "en" only in case.
TEST(AppearanceMenuModel, AnUnknownLanguageShowsAutoAndChecksSystem)
{
    struct Case {
        std::optional<QString> stored;
        // The short label does not simply repeat the stored value in capitals: "system" and "de"
        // both give AUTO, while "ru" gives RU.
        QString label;
        QString checked;
        QString value;
    };
    const std::vector<Case> cases = {
        {std::nullopt, u"AUTO"_qs, u"system"_qs, u"System"_qs},
        {u"system"_qs, u"AUTO"_qs, u"system"_qs, u"System"_qs},
        {u"de"_qs, u"AUTO"_qs, u"system"_qs, u"System"_qs},
        {u"EN"_qs, u"AUTO"_qs, u"system"_qs, u"System"_qs},
        {u"en"_qs, u"EN"_qs, u"en"_qs, u"English"_qs},
        {u"ru"_qs, u"RU"_qs, u"ru"_qs, u"Русский"_qs},
        {u"es"_qs, u"ES"_qs, u"es"_qs, u"Español"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(u"(absent)"_qs).toStdString());
        InMemoryUserDefaults defaults;
        if (c.stored)
            SettingsKeys::uiLanguageRaw.write(defaults, *c.stored);
        AppearanceMenuModel menus(defaults);
        EXPECT_EQ(menus.languageLabel(), c.label);
        EXPECT_EQ(stateOf(*menus.languageChoices()).checked, c.checked);
        EXPECT_EQ(menus.languageValueText(), c.value);
    }
}

TEST(AppearanceMenuModel, ChoosingWritesTheItemsValueAndNothingElse)
{
    InMemoryUserDefaults defaults;
    // Both settings start with values that are not menu items, so the later reads show that a
    // choice replaces such a value with the item's own.
    SettingsKeys::themeModeRaw.write(defaults, u"Dark"_qs);
    SettingsKeys::uiLanguageRaw.write(defaults, u"de"_qs);
    AppearanceMenuModel menus(defaults);
    QSignalSpy changed(&menus, &AppearanceMenuModel::changed);

    menus.chooseLanguage(u"system"_qs);
    EXPECT_EQ(SettingsKeys::uiLanguageRaw.read(defaults), u"system"_qs);
    menus.chooseTheme(u"light"_qs);
    EXPECT_EQ(SettingsKeys::themeModeRaw.read(defaults), u"light"_qs);
    EXPECT_EQ(menus.themeSymbol(), u"sun.max"_qs);
    EXPECT_EQ(stateOf(*menus.themeChoices()).checked, u"light"_qs);
    // One signal for each accepted choice: the language first, then the theme.
    EXPECT_EQ(changed.count(), 2);

    // Only the menus' own values are written.
    menus.chooseTheme(u"Dark"_qs);
    menus.chooseLanguage(u"de"_qs);
    // Both values were valid starting points above, yet they are refused as choices. The settings
    // keep "light" and "system" from the accepted choices.
    EXPECT_EQ(SettingsKeys::themeModeRaw.read(defaults), u"light"_qs);
    EXPECT_EQ(SettingsKeys::uiLanguageRaw.read(defaults), u"system"_qs);
}

// This test uses the shared standard store because localized() takes no store of its own, and the
// translated titles depend on the language written there.
TEST(AppearanceMenuModel, ChoosingSpanishRelabelsTheMenusInSpanish)
{
    UserDefaults& defaults = UserDefaults::standard();
    AppearanceMenuModel menus(defaults);
    // Taken before the change, to show that the titles start in English and are later replaced in
    // the same model.
    const MenuState english = stateOf(*menus.themeChoices());
    EXPECT_EQ(english.titles, (QStringList{u"Dark (Midnight)"_qs, u"Light"_qs, u"Follow System"_qs}));
    // The names of the languages are written in the languages themselves, so that users can find
    // their own whatever the interface shows.
    EXPECT_EQ(stateOf(*menus.languageChoices()).titles,
              (QStringList{u"System"_qs, u"English"_qs, u"Русский"_qs, u"Español"_qs}));
    // The relabelling is announced as changed data on the existing rows, which is how a view
    // already showing the menu learns of the new titles.
    QSignalSpy titlesChanged(menus.themeChoices(), &QAbstractItemModel::dataChanged);

    menus.chooseLanguage(u"es"_qs);
    EXPECT_EQ(SettingsKeys::uiLanguageRaw.read(defaults), u"es"_qs);
    // The setting is written at once, but the titles follow through the event loop, so the checks
    // below have to wait for the signal. More than one signal is allowed.
    ASSERT_TRUE(QM_PUMP_UNTIL(titlesChanged.count() >= 1));
    EXPECT_EQ(menus.languageLabel(), u"ES"_qs);
    EXPECT_EQ(stateOf(*menus.languageChoices()).checked, u"es"_qs);
    EXPECT_EQ(stateOf(*menus.themeChoices()).titles,
              (QStringList{u"Oscuro (medianoche)"_qs, u"Claro"_qs, u"Según el sistema"_qs}));
    EXPECT_EQ(localized(QStringLiteral("Theme")), u"Tema"_qs);
    EXPECT_EQ(localized(QStringLiteral("Interface language")), u"Idioma de la interfaz"_qs);
    EXPECT_EQ(menus.themeValueText(), u"Oscuro (medianoche)"_qs);
    EXPECT_EQ(menus.languageValueText(), u"Español"_qs);
}

} // namespace
} // namespace qm
