// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Appearance.h"

#include "platform/UserDefaults.h"
#include "ui/DesktopAnimationPreference.h"
#include "ui/SettingsWatch.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlEngine>

namespace qm {

namespace {
// Derives the theme, colour scheme and two accessibility flags from stored settings, the desktop
// palette and the desktop's animation switch. A settings change, a palette change and a new
// animation state all end in reload(), which recomputes the values and signals those that differ.
// QML engines get their instance through create(), which prefers the one installed on the engine
// and falls back to the shared one.
constexpr const char* engineAppearanceProperty = "quillmarshAppearance";
const QString themeDefault = SettingsKeys::themeModeRaw.defaultValue();
}

Appearance::Appearance(UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults)
{
    // Fills the members before anything can connect, so the signals of this first pass reach
    // nobody.
    reload();
    // The state of this object is only touched on the main thread, where the
    // watch announces a change whichever thread wrote it.
    connect(new SettingsWatch(m_defaults, {themeKey, reduceMotionKey, reduceTransparencyKey}, this),
            &SettingsWatch::changed, this, &Appearance::reload);
    // Palette changes arrive as events on the application object, which may not exist here.
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
}

Appearance& Appearance::shared()
{
    // Built once on first use and never deleted. The desktop signal is connected before start(),
    // so no answer is lost.
    static Appearance* const instance = [] {
        auto* appearance = new Appearance(UserDefaults::standard());
        auto* desktop = new DesktopAnimationPreference(appearance);
        connect(desktop, &DesktopAnimationPreference::animationsEnabledChanged, appearance,
                [appearance](bool enabled) { appearance->setDesktopAnimationsEnabled(enabled); });
        desktop->start();
        return appearance;
    }();
    return *instance;
}

Appearance& Appearance::forEngine(QQmlEngine* engine)
{
    if (engine != nullptr) {
        // A property that is unset or holds another type casts to null and leads to the shared
        // instance.
        if (auto* installed = qobject_cast<Appearance*>(engine->property(engineAppearanceProperty).value<QObject*>()))
            return *installed;
    }
    return shared();
}

void Appearance::install(QQmlEngine& engine, Appearance& appearance)
{
    // The property holds a plain pointer and does not keep the appearance alive; it must outlive
    // the engine's use of it.
    engine.setProperty(engineAppearanceProperty, QVariant::fromValue<QObject*>(&appearance));
}

Appearance* Appearance::create(QQmlEngine* engine, QJSEngine*)
{
    Appearance& appearance = forEngine(engine);
    // Without this the engine could take ownership of the singleton and delete an object that C++
    // still uses.
    QJSEngine::setObjectOwnership(&appearance, QJSEngine::CppOwnership);
    return &appearance;
}

void Appearance::setDesktopAnimationsEnabled(std::optional<bool> enabled)
{
    m_desktopAnimationsEnabled = enabled;
    reload();
}

ColorScheme Appearance::schemeFor(const QString& themeMode, bool desktopIsDark)
{
    if (themeMode == QLatin1String("light"))
        return ColorScheme::Light;
    if (themeMode == QLatin1String("system"))
        return desktopIsDark ? ColorScheme::Dark : ColorScheme::Light;
    return ColorScheme::Dark;
}

bool Appearance::isDarkPalette(const QPalette& palette)
{
    // Light text implies a dark background: white text has lightness 1.0 and gives dark, black
    // text has 0.0 and gives light.
    return palette.color(QPalette::Active, QPalette::WindowText).lightnessF() > 0.5;
}

bool Appearance::resolveReduceMotion(std::optional<bool> setting, std::optional<bool> desktopAnimationsEnabled)
{
    if (setting)
        return *setting;
    // An unknown desktop state counts as animations on, so only an explicit false reduces motion.
    return desktopAnimationsEnabled.has_value() && !*desktopAnimationsEnabled;
}

bool Appearance::desktopIsDark()
{
    // A plain QCoreApplication has no palette; the desktop then counts as light.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    return isDarkPalette(QGuiApplication::palette());
}

bool Appearance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        reload();
    return QObject::eventFilter(watched, event);
}

void Appearance::reload()
{
    const QString themeMode = m_defaults.string(themeKey).value_or(themeDefault);
    const ColorScheme scheme = schemeFor(themeMode, desktopIsDark());
    const bool reduceMotion = resolveReduceMotion(m_defaults.boolean(reduceMotionKey), m_desktopAnimationsEnabled);
    const bool reduceTransparency = m_defaults.boolean(reduceTransparencyKey).value_or(false);

    // Differences are taken before the members are overwritten, and signals follow once all four
    // are stored, so a slot never reads a half-updated mix. Going from "system" on a dark desktop
    // to "dark" signals the theme mode but not the colour scheme.
    const bool themeChanged = themeMode != m_themeMode;
    const bool schemeChanged = scheme != m_colorScheme;
    const bool motionChanged = reduceMotion != m_reduceMotion;
    const bool transparencyChanged = reduceTransparency != m_reduceTransparency;
    m_themeMode = themeMode;
    m_colorScheme = scheme;
    m_reduceMotion = reduceMotion;
    m_reduceTransparency = reduceTransparency;
    if (themeChanged)
        emit themeModeChanged();
    if (schemeChanged)
        emit colorSchemeChanged();
    if (motionChanged)
        emit reduceMotionChanged();
    if (transparencyChanged)
        emit reduceTransparencyChanged();
}

} // namespace qm
