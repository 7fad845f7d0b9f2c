// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"
#include "ui/Appearance.h"
#include "ui/DesktopAnimationPreference.h"

#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace qm {
namespace {

// Checks how Appearance turns stored settings and the desktop's state into a colour scheme and
// accessibility flags, and how it announces changes. The Appearance tests build an in-memory
// store, hand it to an Appearance, write to the store and then compare getters and signal counts.
// The desktop's light or dark state is imitated through the application palette, which is shared
// by the whole process and is not put back afterwards, so a test whose result depends on it sets
// it first. The last test stands apart: it covers taking a boolean out of nested D-Bus values.
void setDesktopPalette(bool dark)
{
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::WindowText, dark ? QColor(240, 240, 240) : QColor(20, 20, 20));
    palette.setColor(QPalette::Window, dark ? QColor(30, 30, 30) : QColor(250, 250, 250));
    QGuiApplication::setPalette(palette);
}

// An empty optional means the key is never written, which is a different case from a stored empty
// string.
struct ThemeCase {
    std::optional<QString> stored;
    bool desktopDark;
    ColorScheme expected;
};

TEST(AppearanceTest, ThemeSettingChoosesTheColourScheme)
{
    // Where the setting must win, the desktop disagrees with it: "light" runs on a dark desktop.
    // Only "system" is tried with both desktops and gives a different scheme for each.
    const ThemeCase cases[] = {
        {std::nullopt, false, ColorScheme::Dark},  // the default is dark
        {QStringLiteral("dark"), false, ColorScheme::Dark},
        {QStringLiteral("light"), true, ColorScheme::Light},
        {QStringLiteral("system"), true, ColorScheme::Dark},
        {QStringLiteral("system"), false, ColorScheme::Light},
        {QStringLiteral("Light"), false, ColorScheme::Dark},  // raw values are exact
        {QString(), false, ColorScheme::Dark},
        {QStringLiteral("sepia"), false, ColorScheme::Dark},
    };
    for (const ThemeCase& c : cases) {
        // The palette is set before the Appearance is built, so each row tests the scheme it
        // starts with and not a later change.
        setDesktopPalette(c.desktopDark);
        InMemoryUserDefaults defaults;
        if (c.stored)
            defaults.setString(Appearance::themeKey, *c.stored);
        Appearance appearance(defaults);
        EXPECT_EQ(appearance.colorScheme(), c.expected) << c.stored.value_or(QStringLiteral("<absent>")).toStdString()
                                                        << " desktop dark " << c.desktopDark;
        EXPECT_EQ(appearance.isDark(), c.expected == ColorScheme::Dark);
    }
}

TEST(AppearanceTest, NonTextThemeValueReadsAsTheDefault)
{
    InMemoryUserDefaults defaults;
    // Puts a value of the wrong type under the key that normally holds text.
    defaults.setBoolean(Appearance::themeKey, true);
    Appearance appearance(defaults);
    EXPECT_EQ(appearance.colorScheme(), ColorScheme::Dark);
}

TEST(AppearanceTest, FollowsThemeChangesMadeOnTheMainThreadAtOnce)
{
    InMemoryUserDefaults defaults;
    Appearance appearance(defaults);
    // The spies are attached after construction, so they count later changes only and not the
    // first reading of the settings.
    QSignalSpy schemeSpy(&appearance, &Appearance::colorSchemeChanged);
    QSignalSpy themeSpy(&appearance, &Appearance::themeModeChanged);

    defaults.setString(Appearance::themeKey, QStringLiteral("light"));
    // No events are processed between the write and these checks, so a write from the main thread
    // has to take effect before setString returns.
    EXPECT_EQ(appearance.colorScheme(), ColorScheme::Light);
    EXPECT_EQ(appearance.themeMode(), QStringLiteral("light"));
    EXPECT_EQ(schemeSpy.count(), 1);
    EXPECT_EQ(themeSpy.count(), 1);

    // Unrelated keys and rewriting the same value publish nothing.
    defaults.setString(QStringLiteral("ui.language"), QStringLiteral("ru"));
    defaults.setString(Appearance::themeKey, QStringLiteral("light"));
    EXPECT_EQ(schemeSpy.count(), 1);
    EXPECT_EQ(themeSpy.count(), 1);
}

TEST(AppearanceTest, ChangesFromAWorkerThreadApplyOnTheMainThread)
{
    InMemoryUserDefaults defaults;
    Appearance appearance(defaults);
    QSignalSpy schemeSpy(&appearance, &Appearance::colorSchemeChanged);

    std::thread worker([&defaults] { defaults.setString(Appearance::themeKey, QStringLiteral("light")); });
    // Joining first means the write is finished before anything is checked. It does not run the
    // main thread's event loop, so work queued for that loop is still pending here.
    worker.join();
    // Nothing changed on the worker: the change waits for the main thread's event loop.
    EXPECT_EQ(appearance.colorScheme(), ColorScheme::Dark);
    EXPECT_EQ(schemeSpy.count(), 0);

    EXPECT_TRUE(QM_PUMP_UNTIL(appearance.colorScheme() == ColorScheme::Light));
    EXPECT_EQ(schemeSpy.count(), 1);
}

TEST(AppearanceTest, SystemThemeFollowsTheDesktopPalette)
{
    // Starting from a light desktop makes the dark palette set below a real change of scheme,
    // worth exactly one signal.
    setDesktopPalette(false);
    InMemoryUserDefaults defaults;
    defaults.setString(Appearance::themeKey, QStringLiteral("system"));
    Appearance appearance(defaults);
    ASSERT_EQ(appearance.colorScheme(), ColorScheme::Light);
    QSignalSpy schemeSpy(&appearance, &Appearance::colorSchemeChanged);

    setDesktopPalette(true);
    EXPECT_TRUE(QM_PUMP_UNTIL(appearance.colorScheme() == ColorScheme::Dark));
    EXPECT_EQ(schemeSpy.count(), 1);

    // A fixed theme ignores the desktop.
    defaults.setString(Appearance::themeKey, QStringLiteral("light"));
    setDesktopPalette(true);
    test::drainMainThread();
    EXPECT_EQ(appearance.colorScheme(), ColorScheme::Light);
}

// Both inputs have three states. An empty setting hands the choice to the desktop, and an empty
// desktop value means that its preference is unknown, which leaves motion on.
struct MotionCase {
    std::optional<bool> setting;
    std::optional<bool> desktopAnimations;
    bool expected;
};

TEST(AppearanceTest, ReduceMotionComesFromOurSettingElseTheDesktop)
{
    // The desktop value speaks of animations and the result of reducing motion, so the two are
    // opposites: with no setting, animations off gives true. The last two rows set our setting
    // against the desktop, and the setting wins both times.
    const MotionCase cases[] = {
        {std::nullopt, std::nullopt, false},
        {std::nullopt, true, false},
        {std::nullopt, false, true},
        {true, true, true},
        {false, false, false},
    };
    for (const MotionCase& c : cases) {
        InMemoryUserDefaults defaults;
        if (c.setting)
            defaults.setBoolean(Appearance::reduceMotionKey, *c.setting);
        Appearance appearance(defaults);
        appearance.setDesktopAnimationsEnabled(c.desktopAnimations);
        EXPECT_EQ(appearance.reduceMotion(), c.expected);
    }
}

TEST(AppearanceTest, AccessibilityPreferencesFollowTheirSettingsLive)
{
    InMemoryUserDefaults defaults;
    Appearance appearance(defaults);
    EXPECT_FALSE(appearance.reduceMotion());
    EXPECT_FALSE(appearance.reduceTransparency());
    QSignalSpy motionSpy(&appearance, &Appearance::reduceMotionChanged);
    QSignalSpy transparencySpy(&appearance, &Appearance::reduceTransparencyChanged);

    defaults.setBoolean(Appearance::reduceMotionKey, true);
    defaults.setBoolean(Appearance::reduceTransparencyKey, true);
    EXPECT_TRUE(appearance.reduceMotion());
    EXPECT_TRUE(appearance.reduceTransparency());
    EXPECT_EQ(motionSpy.count(), 1);
    EXPECT_EQ(transparencySpy.count(), 1);

    // Removing the key, instead of writing false, checks that a setting which disappears falls
    // back to its default while the object is alive.
    defaults.remove(Appearance::reduceTransparencyKey);
    EXPECT_FALSE(appearance.reduceTransparency());
}

TEST(DesktopAnimationPreferenceTest, ReadsTheBooleanInsidePortalVariants)
{
    const QVariant plain(false);
    const QVariant once = QVariant::fromValue(QDBusVariant(true));
    // Two layers deep, so taking off a single layer would leave another variant and not the
    // boolean.
    const QVariant twice = QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(false))));
    // QVariant would convert this text to true if asked for a boolean, so the empty result
    // expected below shows that the type is checked and nothing is converted.
    const QVariant text = QVariant::fromValue(QDBusVariant(QStringLiteral("true")));

    EXPECT_EQ(DesktopAnimationPreference::unwrapBoolean(plain), false);
    EXPECT_EQ(DesktopAnimationPreference::unwrapBoolean(once), true);
    EXPECT_EQ(DesktopAnimationPreference::unwrapBoolean(twice), false);
    EXPECT_EQ(DesktopAnimationPreference::unwrapBoolean(text), std::nullopt);
    EXPECT_EQ(DesktopAnimationPreference::unwrapBoolean(QVariant()), std::nullopt);
}

} // namespace
} // namespace qm
