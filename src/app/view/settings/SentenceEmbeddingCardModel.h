// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SentenceEmbeddingSetup.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace qm {

class WorkPool;

// The models pane's search by meaning card: what the model adds to library
// search and in which language, its download size, whether it is installed,
// the install's failure, and Install, which downloads only when the user asks.
// Until the pack is installed, search ranks by words alone. Main thread.
class SentenceEmbeddingCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the models pane")
    Q_PROPERTY(bool available READ available CONSTANT)
    Q_PROPERTY(QString descriptionText READ descriptionText NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool installed READ installed NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool canInstall READ canInstall NOTIFY changed)
    Q_PROPERTY(QString installText READ installText NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    // Without a setup the card is not shown. Its reads and the install run on
    // `work`, which outlives the card.
    SentenceEmbeddingCardModel(WorkPool& work, SentenceEmbeddingSetup* setup, QObject* parent = nullptr);

    bool available() const { return m_setup != nullptr; }
    QString descriptionText() const;
    QString statusText() const;
    bool installed() const { return m_pack.installed; }
    bool busy() const { return m_installing; }
    bool canInstall() const { return available() && m_read && m_pack.released && !m_pack.installed && !m_installing; }
    QString installText() const;
    QString errorText() const { return m_installing ? QString() : m_error; }

    // Reads the packs' state (off the main thread).
    Q_INVOKABLE void refreshReadiness();
    Q_INVOKABLE void install();

signals:
    void changed();

private:
    WorkPool& m_work;
    SentenceEmbeddingSetup* m_setup;
    SentenceEmbeddingSetup::Pack m_pack;
    bool m_read = false; // the state has been read once
    bool m_installing = false;
    QString m_error;
};

} // namespace qm
