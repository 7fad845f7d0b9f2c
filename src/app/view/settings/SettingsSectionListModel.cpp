// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsSectionListModel.h"

#include "core/Localization.h"

#include <array>

namespace qm {

namespace {

struct SectionLook {
    const char16_t* title;
    const char* systemImage;
};

constexpr std::array<SectionLook, 10> looks{{{u"General", "gearshape"},
                                             {u"Models & Quality", "cpu"},
                                             {u"Hotkeys", "command"},
                                             {u"Dictation", "text.bubble"},
                                             {u"Transcription", "waveform"},
                                             {u"Translation", "character.bubble"},
                                             {u"Listen & Ask", "ear.and.waveform"},
                                             {u"Automation", "gearshape.2"},
                                             {u"Help & Feedback", "questionmark.bubble"},
                                             {u"About", "info.circle"}}};

} // namespace

SettingsSectionListModel::SettingsSectionListModel(QObject* parent) : QAbstractListModel(parent) {}

int SettingsSectionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(looks.size());
}

QVariant SettingsSectionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const auto section = static_cast<SettingsSection>(index.row());
    const bool selected = section == m_selection;
    switch (role) {
    case RawValueRole:
        return settingsSectionRawValue(section);
    case TitleRole:
        return localized(titleKey(section));
    case SystemImageRole:
        return systemImage(section);
    case SelectedRole:
        return selected;
    case AccessibilityValueRole:
        return selected ? localized(QStringLiteral("Selected")) : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> SettingsSectionListModel::roleNames() const
{
    return {{RawValueRole, "rawValue"},
            {TitleRole, "title"},
            {SystemImageRole, "systemImage"},
            {SelectedRole, "selected"},
            {AccessibilityValueRole, "accessibilityValue"}};
}

void SettingsSectionListModel::setSelection(SettingsSection section)
{
    if (section == m_selection)
        return;
    const int before = static_cast<int>(m_selection);
    m_selection = section;
    const int after = static_cast<int>(section);
    emit dataChanged(index(before), index(before), {SelectedRole, AccessibilityValueRole});
    emit dataChanged(index(after), index(after), {SelectedRole, AccessibilityValueRole});
}

void SettingsSectionListModel::retranslate()
{
    emit dataChanged(index(0), index(rowCount() - 1), {TitleRole, AccessibilityValueRole});
}

QString SettingsSectionListModel::titleKey(SettingsSection section)
{
    return QString::fromUtf16(looks[static_cast<std::size_t>(section)].title);
}

QString SettingsSectionListModel::systemImage(SettingsSection section)
{
    return QString::fromLatin1(looks[static_cast<std::size_t>(section)].systemImage);
}

} // namespace qm
