// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/view/SupertonicTermsSheetModel.h"

#include "core/Localization.h"
#include "core/settings/AppSettings.h"
#include "models/RegionalMirrorConfiguration.h"
#include "speech/voice/SupertonicTermsNotAccepted.h"
#include "speech/voice/SupertonicVoiceAssetResolver.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

// Supplies the texts and actions of the licence sheet and carries an acceptance through to the
// settings. Each text is worked out when it is read, from the interface language and the setting
// that shows model names, so textsChanged merely tells the bindings to read again. The tick set
// through setAgree is what accept checks before it stores anything. Both actions end in
// dismissRequested, which leaves the closing to the presenter. The settings are held by reference
// and must outlive this object.
SupertonicTermsSheetModel::SupertonicTermsSheetModel(AppSettings& settings, std::function<void()> onAccepted,
                                                     QObject* parent)
    : QObject(parent), m_settings(settings), m_onAccepted(std::move(onAccepted))
{
    // The list is told first, so the restrictions have had their notice by the time the sheet's
    // bindings read the headings again.
    InterfaceLanguage::followChanges(this, [this] {
        m_restrictions.languageChanged();
        emit textsChanged();
    });
    connect(&m_settings, &AppSettings::showModelNamesChanged, this, &SupertonicTermsSheetModel::textsChanged);
}

bool SupertonicTermsSheetModel::showsModelNames() const
{
    return m_settings.showModelNames();
}

QString SupertonicTermsSheetModel::title() const
{
    return showsModelNames() ? localized("Supertonic 3 voice — usage terms") : localized("Studio voice — usage terms");
}

QString SupertonicTermsSheetModel::subtitle() const
{
    const QString version = QString::fromLatin1(SupertonicTermsNotAccepted::currentVersion);
    // With names shown the line is the licence's and the model's own names,
    // which are not translated.
    if (showsModelNames())
        return QStringLiteral("BigScience OpenRAIL-M · ") + version + QStringLiteral(" · ") +
               QString::fromLatin1(SupertonicVoiceAssetResolver::repository);
    return localized("Local voice licence") + QStringLiteral(" · ") + version;
}

QString SupertonicTermsSheetModel::restrictionsHeading() const
{
    return localized(SupertonicRestrictionListModel::heading());
}

QString SupertonicTermsSheetModel::translationNote() const
{
    const QString english = QStringLiteral(
        "Each item is followed by a translation for reference; what you accept is the licence's own English "
        "wording.");
    const QString note = localized(english);
    // A result equal to the English source is taken to mean there is no translation, and the note
    // is left empty.
    return note == english ? QString() : note;
}

QUrl SupertonicTermsSheetModel::licenceAddress()
{
    // Joined as origin/repository/blob/revision/LICENSE, with the origin from a
    // default-constructed configuration.
    return QUrl(RegionalMirrorConfiguration{}.hubOrigin + QLatin1Char('/') +
                QString::fromLatin1(SupertonicVoiceAssetResolver::repository) + QStringLiteral("/blob/") +
                QString::fromLatin1(SupertonicVoiceAssetResolver::revision) + QStringLiteral("/LICENSE"));
}

QString SupertonicTermsSheetModel::agreeLabel() const
{
    return showsModelNames()
               ? localized("I have read the use restrictions and accept the OpenRAIL-M licence for the Supertonic 3 voice.")
               : localized("I have read the use restrictions and accept the licence for this local studio voice.");
}

void SupertonicTermsSheetModel::setAgree(bool agree)
{
    // Setting the same value again emits nothing, which keeps a two-way binding from echoing.
    if (m_agree == agree)
        return;
    m_agree = agree;
    emit agreeChanged();
}

void SupertonicTermsSheetModel::accept()
{
    // Checked here as well as through canAccept, because an invokable method can be called
    // whatever the button's state.
    if (!m_agree)
        return;
    // The version is stored before the notification and the callback, so whoever reacts to either
    // already finds the terms accepted.
    m_settings.setSupertonicTermsAcceptedVersion(QString::fromLatin1(SupertonicTermsNotAccepted::currentVersion));
    m_settings.sendChangeNotification();
    if (m_onAccepted)
        m_onAccepted();
    emit dismissRequested();
}

void SupertonicTermsSheetModel::notNow()
{
    // Unticked before the close is requested, so a sheet shown again from this model needs a new
    // tick.
    setAgree(false);
    emit dismissRequested();
}

} // namespace qm
