// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/localization/LocalizationTranslator.h"

#include "core/Localization.h"

#include <QCoreApplication>
#include <QPointer>

namespace qm {

LocalizationTranslator::LocalizationTranslator(QObject* parent) : QTranslator(parent) {}

QString LocalizationTranslator::translate(const char*, const char* sourceText, const char*, int) const
{
    if (sourceText == nullptr)
        return {};
    const QString code = interfaceLanguageCode();
    if (code == u"en")
        return {};
    const QString source = QString::fromUtf8(sourceText);
    const QString rendering = localizedForLanguage(source, code);
    // The lookup answers with the key itself when it has no rendering; Qt
    // shows the source text for an empty answer, which reads the same.
    return rendering == source ? QString() : rendering;
}

bool LocalizationTranslator::isEmpty() const
{
    return false;
}

void LocalizationTranslator::installOnApplication()
{
    // Owned by the application: a later application object gets one anew.
    static QPointer<LocalizationTranslator> installed;
    QCoreApplication* application = QCoreApplication::instance();
    if (installed != nullptr || application == nullptr)
        return;
    installed = new LocalizationTranslator(application);
    QCoreApplication::installTranslator(installed);
}

} // namespace qm
