// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchDossier.h"
#include "research/store/ResearchStore.h"
#include "research/view/ResearchDossierListModel.h"
#include "research/view/ResearchSourceListModel.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace qm {

class ResearchDeletionQuestion;
class ResearchOpenPanel;
class ResearchSheetModel;
class ResearchWorkspaceSelection;

// The workspace's sidebar and new-research form: bringing sources in, the
// source rows' actions, the saved-research list and creating a research.
// Main thread only.
class ResearchSidebarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace")

    Q_PROPERTY(ResearchSourceListModel* sources READ sources CONSTANT)
    Q_PROPERTY(ResearchDossierListModel* dossiers READ dossiers CONSTANT)
    Q_PROPERTY(bool hasAttachments READ hasAttachments CONSTANT)
    Q_PROPERTY(bool showNewDossier READ showNewDossier WRITE setShowNewDossier NOTIFY changed)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString topic READ topic WRITE setTopic NOTIFY changed)
    Q_PROPERTY(QString countHint READ countHint NOTIFY changed)
    Q_PROPERTY(QString createButtonLabel READ createButtonLabel NOTIFY changed)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY changed)

public:
    struct Environment {
        // The current chat's attachments, offered as sources; empty: opened without a chat.
        std::vector<ResearchStore::AttachmentSource> attachments;
        ResearchOpenPanel* openPanel = nullptr; // none: the import buttons open nothing
    };

    ResearchSidebarModel(ResearchWorkspaceSelection& selection, ResearchSheetModel& sheet,
                         ResearchDeletionQuestion& deletion, Environment environment, QObject* parent = nullptr);

    ResearchSourceListModel* sources() { return &m_sources; }
    ResearchDossierListModel* dossiers() { return &m_dossiers; }
    bool hasAttachments() const { return !m_env.attachments.empty(); }
    bool showNewDossier() const { return m_showNewDossier; }
    void setShowNewDossier(bool shown);
    // Sets whether the form shows without telling anyone: the start-up notifies once at its end.
    void placeNewDossier(bool shown) { m_showNewDossier = shown; }
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString topic() const { return m_topic; }
    void setTopic(const QString& topic);
    QString countHint() const;
    QString createButtonLabel() const;
    bool canCreate() const;
    const QSet<QUuid>& sourceIDs() const { return m_sourceIDs; }
    // A saved research's row line: its exact count or how many passages it saved.
    static QString researchSummary(const ResearchDossier& dossier);

    Q_INVOKABLE void chooseSourceFiles();
    Q_INVOKABLE void chooseResearchArchive();
    Q_INVOKABLE void addChatAttachments();
    Q_INVOKABLE void pasteText();
    Q_INVOKABLE void editSource(const QString& sourceID);
    Q_INVOKABLE void requestSourceDeletion(const QString& sourceID);
    Q_INVOKABLE void toggleNewDossier();
    Q_INVOKABLE void selectDossier(const QString& dossierID);
    Q_INVOKABLE void setSourceChecked(const QString& sourceID, bool checked);
    Q_INVOKABLE void submitNewResearch();
    void importSourceFiles(const QStringList& paths);
    void importResearchArchive(const QString& path);

    // The rows again from the store's sources and researches.
    void refreshSources();
    void refreshDossiers();
    // A deleted source is no longer ticked in the form.
    void forgetSource(const QUuid& sourceID);

signals:
    void changed();

private:
    void addNewSourceIDs(const QSet<QUuid>& before);
    QSet<QUuid> currentSourceIDs() const;

    ResearchWorkspaceSelection& m_selection;
    ResearchStore* m_store;
    ResearchSheetModel& m_sheet;
    ResearchDeletionQuestion& m_deletion;
    Environment m_env;
    QString m_title;
    QString m_topic;
    QSet<QUuid> m_sourceIDs;
    bool m_showNewDossier = true;
    ResearchSourceListModel m_sources{this};
    ResearchDossierListModel m_dossiers{this};
};

} // namespace qm
