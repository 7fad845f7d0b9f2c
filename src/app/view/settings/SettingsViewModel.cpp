// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsViewModel.h"

#include "core/Localization.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

SettingsViewModel::SettingsViewModel(QObject* parent) : QObject(parent)
{
    InterfaceLanguage::followChanges(this, [this] {
        m_sections.retranslate();
        emit textsChanged();
    });
}

void SettingsViewModel::setSelection(SettingsSection section)
{
    if (section == m_selection)
        return;
    m_selection = section;
    m_sections.setSelection(section);
    emit selectionChanged();
    emit textsChanged();
}

void SettingsViewModel::select(const QString& rawValue)
{
    if (const auto section = settingsSectionFromRawValue(rawValue))
        setSelection(*section);
}

void SettingsViewModel::requestPlace(const QString& place)
{
    m_requestedPlace = place;
    emit requestedPlaceChanged();
}

void SettingsViewModel::placeShown()
{
    if (m_requestedPlace.isEmpty())
        return;
    m_requestedPlace.clear();
    emit requestedPlaceChanged();
}

QString SettingsViewModel::paneTitle() const
{
    return localized(SettingsSectionListModel::titleKey(m_selection));
}

QString SettingsViewModel::missingPaneMessage() const
{
    return localized(QStringLiteral("The “%@” section is not available in this version yet."))
        .replace(QStringLiteral("%@"), paneTitle());
}

} // namespace qm
