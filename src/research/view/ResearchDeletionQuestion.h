// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchDeletionRequest.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace qm {

class ResearchStore;
class ResearchWorkspaceSelection;

// The workspace's one deletion question: what it asks, and the deletion the
// user confirms, handed to the store. Main thread only.
class ResearchDeletionQuestion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace")

    Q_PROPERTY(bool hasPendingDeletion READ hasPendingDeletion NOTIFY deletionChanged)
    Q_PROPERTY(QString deletionTitle READ deletionTitle NOTIFY deletionChanged)
    Q_PROPERTY(QString deletionMessage READ deletionMessage NOTIFY deletionChanged)
    Q_PROPERTY(bool canConfirmDeletion READ canConfirmDeletion NOTIFY changed)

public:
    explicit ResearchDeletionQuestion(ResearchWorkspaceSelection& selection, QObject* parent = nullptr);

    const std::optional<ResearchDeletionRequest>& pendingDeletion() const { return m_pendingDeletion; }
    void setPendingDeletion(std::optional<ResearchDeletionRequest> request);
    bool hasPendingDeletion() const { return m_pendingDeletion.has_value(); }
    QString deletionTitle() const;
    QString deletionMessage() const;
    bool canConfirmDeletion() const;
    Q_INVOKABLE void cancelDeletion() { setPendingDeletion(std::nullopt); }
    Q_INVOKABLE void confirmDeletion();
    void performDeletion(const ResearchDeletionRequest& request);
    // The question's texts in the newly chosen interface language.
    void retranslate() { emit deletionChanged(); }

signals:
    void changed();
    void deletionChanged();
    // A source is gone from the library.
    void sourceDeleted(const QUuid& sourceID);
    // These passages are gone from their research.
    void passagesDeleted(const std::vector<QUuid>& evidenceIDs);

private:
    ResearchWorkspaceSelection& m_selection;
    ResearchStore* m_store;
    std::optional<ResearchDeletionRequest> m_pendingDeletion;
};

} // namespace qm
