// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/DefaultTranslationTarget.h"

namespace qm {

namespace {

// Settles which language a translation starts at by reducing codes to their base form, ruling out
// the source and walking a fixed preference list until an offered code turns up. Codes are cut at
// the first "-" or "_" and lower-cased before the source is compared with the candidates, so "
// pt_BR" and "pt" count as one language.
QString baseCode(const QString& code)
{
    return code.trimmed().section(u'-', 0, 0).section(u'_', 0, 0).toLower();
}

} // namespace

QString assumedSourceLanguage(const QString& source, const QString& readerLanguage)
{
    const QString base = baseCode(source);
    return base.isEmpty() || base == u"auto" ? baseCode(readerLanguage) : base;
}

QStringList translationTargetOrder(const QString& source, const QString& readerLanguage)
{
    const QString from = assumedSourceLanguage(source, readerLanguage);
    QStringList order;
    for (const QString& code : {baseCode(readerLanguage), u"en"_qs, u"es"_qs, u"ru"_qs}) {
        // With source "en" and reader "es-MX" the list is "es", "ru": English is the source, and
        // the second Spanish is a duplicate. An empty reader language adds nothing.
        if (!code.isEmpty() && code != from && !order.contains(code))
            order.append(code);
    }
    return order;
}

QString defaultTranslationTarget(const QString& source, const QString& readerLanguage, const QStringList& offered)
{
    for (const QString& code : translationTargetOrder(source, readerLanguage)) {
        // Offered codes are compared as they stand, so "en" matches an entry "en" but not "en-US".
        if (offered.isEmpty() || offered.contains(code))
            return code;
    }
    return {};
}

} // namespace qm
