// SPDX-License-Identifier: GPL-3.0-or-later
#include "WelcomeStepModel.h"

#include "core/UILanguage.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryUserDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Runs the welcome step over real AppSettings backed by in-memory defaults and keychain, so a test
// can write through the step and read the result back from the settings or the raw defaults.
// Members are built in declaration order: settings needs defaults and keychain, and step gets a
// context pointing at settings, so step has to stay declared last. The locale override is static
// and outlives a Welcome, so tests that set it clear it with nullopt at the end.
struct Welcome {
    Welcome() : settings(defaults, keychain), step(context()) {}
    OnboardingContext context()
    {
        OnboardingContext context;
        context.settings = &settings;
        return context;
    }
    InMemoryUserDefaults defaults;
    InMemoryKeychain keychain;
    AppSettings settings;
    WelcomeStepModel step;
};

TEST(WelcomeStepModel, SystemOptionNamesTheSystemLanguageInItsOwnWords)
{
    struct Case {
        QLocale locale;
        const char* label; // in the interface language the system resolves to
    };
    // A German system resolves to English, so its label is English; Russian and Spanish resolve to
    // themselves.
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "System (English)"},
        {QLocale(QLocale::Russian, QLocale::Russia), "Системный (Русский)"},
        {QLocale(QLocale::Spanish, QLocale::Spain), "Sistema (Español)"},
    };
    for (const Case& c : cases) {
        // Set before the step is built, so even what its constructor reads sees this locale.
        UILanguage::overrideSystemLocale(c.locale);
        Welcome w;
        EXPECT_EQ(w.step.languageOptions().first(), QString::fromUtf8(c.label));
        EXPECT_EQ(w.step.languageIndex(), 0);
        EXPECT_EQ(w.step.languageAccessibleValue(), QString::fromUtf8(c.label));
    }
    UILanguage::overrideSystemLocale(std::nullopt);
}

TEST(WelcomeStepModel, PickerStoresTheLanguageAndReadsUnknownValuesAsNoItem)
{
    UILanguage::overrideSystemLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    Welcome w;
    w.step.setLanguageIndex(3);
    EXPECT_EQ(w.settings.uiLanguageRaw(), u"es"_qs);
    EXPECT_EQ(w.step.languageAccessibleValue(), u"Español"_qs);

    w.settings.setUiLanguageRaw(u"fr"_qs); // written by some other version
    // An unknown stored code selects no item (-1), yet the spoken value falls back to the system
    // option.
    EXPECT_EQ(w.step.languageIndex(), -1);
    EXPECT_EQ(w.step.languageAccessibleValue(), u"System (English)"_qs);
    UILanguage::overrideSystemLocale(std::nullopt);
}

TEST(WelcomeStepModel, TechnicalRecordIsOffByDefaultAndTouchesNoConsent)
{
    Welcome w;
    EXPECT_FALSE(w.step.recordEnabled());
    EXPECT_EQ(w.step.recordAccessibleValue(), u"Off"_qs);
    w.step.setRecordEnabled(true);
    EXPECT_TRUE(SettingsKeys::betaTelemetryEnabled.read(w.defaults));
    EXPECT_EQ(w.step.recordAccessibleValue(), u"On"_qs);
    // Checks that the key was never written, which is stricter than reading it as false.
    EXPECT_FALSE(SettingsKeys::productHealthUsageConsent.isPresent(w.defaults));
}

} // namespace
} // namespace qm
