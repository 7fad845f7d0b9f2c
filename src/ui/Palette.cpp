// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/Palette.h"

#include "ui/Appearance.h"
#include "ui/QuillmarshStatusTone.h"

#include <QQmlEngine>

namespace qm {

// Turns the scheme's change signal into the one `changed` signal that the QML colour properties
// share; their getters resolve on every read.
Palette::Palette(Appearance& appearance, QObject* parent) : QObject(parent), m_appearance(&appearance)
{
    connect(&appearance, &Appearance::colorSchemeChanged, this, &Palette::changed);
}

Palette* Palette::create(QQmlEngine* engine, QJSEngine*)
{
    // The engine owns the singleton; the appearance it follows outlives the engine.
    return new Palette(Appearance::forEngine(engine));
}

ColorScheme Palette::colorScheme() const
{
    // The pointer clears itself if the appearance is destroyed; dark is then the answer.
    return m_appearance ? m_appearance->colorScheme() : ColorScheme::Dark;
}

QVariantList Palette::toneColors() const
{
    QVariantList colors;
    // The order must match the enumerators: index 2 is Warning, hence gold.
    for (auto tone : {QuillmarshStatusTone::Information, QuillmarshStatusTone::Success,
                      QuillmarshStatusTone::Warning, QuillmarshStatusTone::Danger})
        colors.append(resolved(color(tone)));
    return colors;
}

} // namespace qm
