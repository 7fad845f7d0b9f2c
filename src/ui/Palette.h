// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/ColorScheme.h"
#include "ui/DynamicColor.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace qm {

class Appearance;

// The named colours the whole interface draws with. C++ reads the constants
// (`Palette::ink.resolve(scheme)`); QML reads the singleton `QuillmarshPalette`
// (QtQuick already has a type called Palette, which would shadow ours), whose
// properties hold each colour resolved for the engine's current appearance and
// change together when the appearance changes. Colours are opaque unless noted;
// views apply opacity where they use a colour.
class Palette : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(QuillmarshPalette)
    QML_SINGLETON

    Q_PROPERTY(QColor ink READ inkValue NOTIFY changed)
    Q_PROPERTY(QColor inkSecondary READ inkSecondaryValue NOTIFY changed)
    Q_PROPERTY(QColor inkTertiary READ inkTertiaryValue NOTIFY changed)
    Q_PROPERTY(QColor inkFaint READ inkFaintValue NOTIFY changed)
    Q_PROPERTY(QColor accent READ accentValue NOTIFY changed)
    Q_PROPERTY(QColor teal READ tealValue NOTIFY changed)
    Q_PROPERTY(QColor danger READ dangerValue NOTIFY changed)
    Q_PROPERTY(QColor success READ successValue NOTIFY changed)
    Q_PROPERTY(QColor violet READ violetValue NOTIFY changed)
    Q_PROPERTY(QColor gold READ goldValue NOTIFY changed)
    Q_PROPERTY(QColor onAccent READ onAccentValue NOTIFY changed)
    Q_PROPERTY(QColor canvas READ canvasValue NOTIFY changed)
    Q_PROPERTY(QColor canvasRaised READ canvasRaisedValue NOTIFY changed)
    Q_PROPERTY(QColor midnight READ midnightValue CONSTANT)
    Q_PROPERTY(QColor skyGlow READ skyGlowValue CONSTANT)
    Q_PROPERTY(QColor violetGlow READ violetGlowValue CONSTANT)
    Q_PROPERTY(QColor tealGlow READ tealGlowValue CONSTANT)
    Q_PROPERTY(QColor surface READ surfaceValue NOTIFY changed)
    Q_PROPERTY(QColor surfaceHigh READ surfaceHighValue NOTIFY changed)
    Q_PROPERTY(QColor surfaceRaised READ surfaceRaisedValue NOTIFY changed)
    Q_PROPERTY(QColor hairline READ hairlineValue NOTIFY changed)
    // The colours of the four status tones, indexed by QuillmarshStatusTone, so
    // that a QML binding `QuillmarshPalette.toneColors[tone]` follows appearance changes.
    Q_PROPERTY(QVariantList toneColors READ toneColors NOTIFY changed)

public:
    // Text inks.
    static constexpr DynamicColor ink{{245, 240, 232}, {29, 36, 54}};
    static constexpr DynamicColor inkSecondary{{192, 197, 199}, {85, 96, 122}};
    static constexpr DynamicColor inkTertiary{{160, 170, 184}, {98, 107, 131}};
    static constexpr DynamicColor inkFaint{{146, 157, 173}, {96, 106, 130}};
    // Accent, state and category hues.
    static constexpr DynamicColor accent{{178, 218, 245}, {82, 107, 157}};
    static constexpr DynamicColor teal{{111, 177, 168}, {42, 122, 111}};
    static constexpr DynamicColor danger{{224, 114, 110}, {178, 58, 50}};
    static constexpr DynamicColor success{{91, 203, 122}, {30, 142, 67}};
    static constexpr DynamicColor violet{{169, 155, 199}, {107, 91, 148}};
    static constexpr DynamicColor gold{{217, 179, 107}, {168, 123, 36}};
    // Labels on an accent fill; pure white in the light scheme.
    static constexpr DynamicColor onAccent{{11, 16, 32}, {255, 255, 255}};
    // The window's base and the lighter middle tone of the backdrop.
    static constexpr DynamicColor canvas{{11, 16, 32}, {246, 241, 230}};
    static constexpr DynamicColor canvasRaised{{15, 22, 48}, {251, 248, 241}};
    // Fixed colours: a deep blue tint and the three glows of the backdrop.
    static constexpr DynamicColor midnight = DynamicColor::fixed({20, 28, 58});
    static constexpr DynamicColor skyGlow = DynamicColor::fixed({178, 218, 245});
    static constexpr DynamicColor violetGlow = DynamicColor::fixed({139, 125, 168});
    static constexpr DynamicColor tealGlow = DynamicColor::fixed({91, 138, 138});
    // Surfaces: the content surface and status base, the opaque glass fallback,
    // the text input fill, and every thin border.
    static constexpr DynamicColor surface{{19, 26, 40}, {250, 251, 252}};
    static constexpr DynamicColor surfaceHigh{{26, 34, 52}, {244, 247, 250}};
    static constexpr DynamicColor surfaceRaised{{24, 32, 49}, {245, 247, 250}};
    static constexpr DynamicColor hairline{{255, 255, 255, 0.11}, {0, 0, 0, 0.09}};

    // Follows `appearance`, which must outlive the palette.
    explicit Palette(Appearance& appearance, QObject* parent = nullptr);

    // The QML singleton of an engine: a palette that follows the engine's appearance.
    static Palette* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    ColorScheme colorScheme() const;
    QColor resolved(const DynamicColor& color) const { return color.resolve(colorScheme()); }

    QColor inkValue() const { return resolved(ink); }
    QColor inkSecondaryValue() const { return resolved(inkSecondary); }
    QColor inkTertiaryValue() const { return resolved(inkTertiary); }
    QColor inkFaintValue() const { return resolved(inkFaint); }
    QColor accentValue() const { return resolved(accent); }
    QColor tealValue() const { return resolved(teal); }
    QColor dangerValue() const { return resolved(danger); }
    QColor successValue() const { return resolved(success); }
    QColor violetValue() const { return resolved(violet); }
    QColor goldValue() const { return resolved(gold); }
    QColor onAccentValue() const { return resolved(onAccent); }
    QColor canvasValue() const { return resolved(canvas); }
    QColor canvasRaisedValue() const { return resolved(canvasRaised); }
    QColor midnightValue() const { return resolved(midnight); }
    QColor skyGlowValue() const { return resolved(skyGlow); }
    QColor violetGlowValue() const { return resolved(violetGlow); }
    QColor tealGlowValue() const { return resolved(tealGlow); }
    QColor surfaceValue() const { return resolved(surface); }
    QColor surfaceHighValue() const { return resolved(surfaceHigh); }
    QColor surfaceRaisedValue() const { return resolved(surfaceRaised); }
    QColor hairlineValue() const { return resolved(hairline); }
    QVariantList toneColors() const;

signals:
    void changed();

private:
    QPointer<Appearance> m_appearance;
};

} // namespace qm
