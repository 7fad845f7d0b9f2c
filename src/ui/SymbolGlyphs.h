// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace qm {

// Turns the symbol names views use (the platform symbol-image names of the
// design, such as "checkmark.circle.fill") into glyphs of the Material Icons
// font, through one table. An unknown name draws a neutral glyph and is logged
// once per process. QML reads it as the singleton `SymbolGlyphs`.
class SymbolGlyphs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    using QObject::QObject;

    // The glyph for `systemName`, the neutral glyph when the name is unknown, and
    // nothing for an empty name.
    Q_INVOKABLE QString glyph(const QString& systemName) const;

    static QString fontFamily();
    static std::optional<QString> knownGlyph(const QString& systemName);
    static QString neutral();
    // Every name the table knows.
    static QStringList systemNames();
};

} // namespace qm
