// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MenuChoicesModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class UserDefaults;

// The sidebar footer's two menus: the appearance ("ui.theme") and the
// interface language ("ui.language"). They keep no state: labels, checkmarks
// and accessibility texts follow the two settings, and choosing an item writes
// its value. A stored appearance other than "light" and "system" counts as
// dark; a stored language other than the four known ones counts as the system's.
class AppearanceMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the sidebar's view model")
    Q_PROPERTY(QString themeSymbol READ themeSymbol NOTIFY changed)
    Q_PROPERTY(QString themeValueText READ themeValueText NOTIFY changed)
    Q_PROPERTY(QString languageLabel READ languageLabel NOTIFY changed)
    Q_PROPERTY(QString languageValueText READ languageValueText NOTIFY changed)
    Q_PROPERTY(MenuChoicesModel* themeChoices READ themeChoices CONSTANT)
    Q_PROPERTY(MenuChoicesModel* languageChoices READ languageChoices CONSTANT)

public:
    // Reads and writes `defaults`, which must outlive this object.
    explicit AppearanceMenuModel(UserDefaults& defaults, QObject* parent = nullptr);

    // "sun.max" for light, "circle.lefthalf.filled" for the system's, "moon" for dark.
    QString themeSymbol() const;
    // The current appearance's title, the menu's accessibility value.
    QString themeValueText() const;
    // "AUTO" for the system's language, else the stored value in capitals.
    QString languageLabel() const;
    // The current language's name, the menu's accessibility value.
    QString languageValueText() const;

    MenuChoicesModel* themeChoices() { return &m_themes; }
    MenuChoicesModel* languageChoices() { return &m_languages; }

    // Write the chosen item's value; a value that is no item of the menu is ignored.
    Q_INVOKABLE void chooseTheme(const QString& value);
    Q_INVOKABLE void chooseLanguage(const QString& value);

signals:
    void changed();

private:
    void readSettings();

    UserDefaults& m_defaults;
    MenuChoicesModel m_themes;
    MenuChoicesModel m_languages;
};

} // namespace qm
