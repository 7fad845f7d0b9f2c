// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SettingsPaneRegistry.h"
#include "SettingsSectionListModel.h"
#include "core/PlacementLog.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The settings section of the main window: the sidebar of sections and the
// pane of the selected one. The selection belongs to the window (it survives
// leaving the settings); whoever makes this model keeps the two in step
// through `selection` and `selectionChanged`. The panes come from the
// registry; a section without one shows an empty state naming it.
class SettingsViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings section of the main window")
    Q_PROPERTY(QString selection READ selectionRawValue WRITE select NOTIFY selectionChanged)
    Q_PROPERTY(SettingsSectionListModel* sections READ sections CONSTANT)
    Q_PROPERTY(QUrl paneComponent READ paneComponent NOTIFY selectionChanged)
    Q_PROPERTY(QObject* paneViewModel READ paneViewModel NOTIFY selectionChanged)
    Q_PROPERTY(QString paneTitle READ paneTitle NOTIFY textsChanged)
    Q_PROPERTY(QString paneSystemImage READ paneSystemImage NOTIFY selectionChanged)
    Q_PROPERTY(QString missingPaneMessage READ missingPaneMessage NOTIFY textsChanged)
    Q_PROPERTY(QString requestedPlace READ requestedPlace NOTIFY requestedPlaceChanged)

public:
    explicit SettingsViewModel(QObject* parent = nullptr);

    SettingsPaneRegistry& panes() { return m_panes; }
    SettingsSectionListModel* sections() { return &m_sections; }

    SettingsSection selection() const { return m_selection; }
    void setSelection(SettingsSection section);
    QString selectionRawValue() const { return settingsSectionRawValue(m_selection); }
    // Selects the section of a raw value; any other text changes nothing.
    Q_INVOKABLE void select(const QString& rawValue);

    QUrl paneComponent() const { return m_panes.component(m_selection); }
    QObject* paneViewModel() { return m_panes.viewModel(m_selection, this); }
    QString paneTitle() const;
    QString paneSystemImage() const { return SettingsSectionListModel::systemImage(m_selection); }
    // The empty state's sentence for a section whose pane this build lacks.
    QString missingPaneMessage() const;
    // The place in the pane a request asked to show ("assistant"), until the
    // pane has shown it; empty when none was asked for.
    QString requestedPlace() const { return m_requestedPlace; }
    void requestPlace(const QString& place);
    Q_INVOKABLE void placeShown();
    // Where a row of the sidebar sits in the window (see PlacementLog).
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow) { m_placements.note(part, rectInWindow); }

signals:
    void selectionChanged();
    void textsChanged();
    void requestedPlaceChanged();

private:
    SettingsPaneRegistry m_panes;
    SettingsSectionListModel m_sections{this};
    SettingsSection m_selection = SettingsSection::general;
    QString m_requestedPlace;
    PlacementLog m_placements{QuillmarshLog::app, QStringLiteral("Settings")};
};

} // namespace qm
