// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/QtToolkitTranslation.h"

#include "core/Localization.h"
#include "ui/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>

namespace qm {

QtToolkitTranslation::QtToolkitTranslation(QObject* parent) : QObject(parent) {}

void QtToolkitTranslation::installOnApplication()
{
    static QPointer<QtToolkitTranslation> installed;
    QCoreApplication* application = QCoreApplication::instance();
    if (installed != nullptr || application == nullptr)
        return;
    installed = new QtToolkitTranslation(application);
    installed->follow();
    InterfaceLanguage::followChanges(installed.data(), &QtToolkitTranslation::follow);
}

void QtToolkitTranslation::follow()
{
    load(interfaceLanguageCode(), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

bool QtToolkitTranslation::load(const QString& languageCode, const QString& folder)
{
    // Qt's catalogue answers only for Qt's own classes (its texts are looked
    // up under their class names), so the application's texts still come
    // from its own table whichever translator Qt asks first.
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_translator);
        m_installed = false;
    }
    if (languageCode == u"en")
        return false;
    // "qt" names the catalogue that pulls in the base, declarative and other modules' files.
    if (!m_translator.load(QLocale(languageCode), QStringLiteral("qt"), QStringLiteral("_"), folder))
        return false;
    m_installed = QCoreApplication::installTranslator(&m_translator);
    return m_installed;
}

} // namespace qm
