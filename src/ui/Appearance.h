// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/SettingsKeys.h"
#include "ui/ColorScheme.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QPalette;
class QQmlEngine;
class QJSEngine;

namespace qm {

class UserDefaults;

// The appearance every view draws in: the colour scheme chosen by the theme
// setting "ui.theme", and the two accessibility preferences reduce motion and
// reduce transparency. Lives on the main thread; QML reads it as the singleton
// `Appearance`, C++ through `Appearance::shared()` or an injected instance.
//
// "light" gives the light scheme, "system" follows the desktop palette (dark
// when its window text is light), every other stored text gives the dark
// scheme. Reduce motion is the setting "ui.reduceMotion" when present, else on
// when the desktop turned its animations off; reduce transparency is the
// setting "ui.reduceTransparency", else off (Linux desktops offer no switch).
class Appearance : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString themeMode READ themeMode NOTIFY themeModeChanged)
    Q_PROPERTY(bool dark READ isDark NOTIFY colorSchemeChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency NOTIFY reduceTransparencyChanged)

public:
    static inline const QString themeKey = SettingsKeys::themeModeRaw.name();
    static inline const QString reduceMotionKey = QStringLiteral("ui.reduceMotion");
    static inline const QString reduceTransparencyKey = QStringLiteral("ui.reduceTransparency");

    // Reads the settings from `defaults` (which must outlive this object) and
    // follows their changes, whichever thread makes them.
    explicit Appearance(UserDefaults& defaults, QObject* parent = nullptr);

    // The process-wide appearance over the standard user defaults, also following
    // the desktop's animation switch. First use on the main thread.
    static Appearance& shared();
    // The appearance an engine's views draw in: the one installed for it, else shared().
    static Appearance& forEngine(QQmlEngine* engine);
    static void install(QQmlEngine& engine, Appearance& appearance);
    // The QML singleton.
    static Appearance* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    QString themeMode() const { return m_themeMode; }
    ColorScheme colorScheme() const { return m_colorScheme; }
    bool isDark() const { return m_colorScheme == ColorScheme::Dark; }
    bool reduceMotion() const { return m_reduceMotion; }
    bool reduceTransparency() const { return m_reduceTransparency; }

    // Whether the desktop runs animations; nullopt when it does not say.
    void setDesktopAnimationsEnabled(std::optional<bool> enabled);

    static ColorScheme schemeFor(const QString& themeMode, bool desktopIsDark);
    static bool isDarkPalette(const QPalette& palette);
    static bool resolveReduceMotion(std::optional<bool> setting, std::optional<bool> desktopAnimationsEnabled);

signals:
    void themeModeChanged();
    void colorSchemeChanged();
    void reduceMotionChanged();
    void reduceTransparencyChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reload();
    static bool desktopIsDark();

    UserDefaults& m_defaults;
    std::optional<bool> m_desktopAnimationsEnabled;
    QString m_themeMode;
    ColorScheme m_colorScheme = ColorScheme::Dark;
    bool m_reduceMotion = false;
    bool m_reduceTransparency = false;
};

} // namespace qm
