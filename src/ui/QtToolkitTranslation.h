// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>

namespace qm {

// Qt's own texts (the file dialog's buttons, columns and places, the standard
// context-menu entries) in the interface language, read from the translations
// Debian ships in qt6-translations-l10n (qt_ru.qm and qt_es.qm in Qt's
// translations folder). Without the package Qt's texts stay English. A change
// of the interface language loads the other file. Main thread.
class QtToolkitTranslation final : public QObject {
    Q_OBJECT
public:
    // Installs one on the running application, once per process; later calls
    // do nothing. After the application object exists.
    static void installOnApplication();

    // Loads the translation of `languageCode` ("en", "ru", "es") from `folder`;
    // false for English and for a language whose file is missing there.
    bool load(const QString& languageCode, const QString& folder);
    const QTranslator& translator() const { return m_translator; }

private:
    explicit QtToolkitTranslation(QObject* parent);
    void follow();

    QTranslator m_translator;
    bool m_installed = false;
};

} // namespace qm
