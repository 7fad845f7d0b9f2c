// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ActiveTask.h"
#include "ActiveTaskProviders.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QtQml/qqmlregistration.h>

namespace qm {

struct ActiveTaskInputs;
class UserDefaults;

// The running work of the application as rows: the conversation's task cards
// (every task) or the start screen's "Continue work" strip (model downloads
// left out). Rebuilt from the providers on every change they announce; a row
// keeps its place by its task's id while its texts change. Its stop control
// asks the task's own provider to stop; a stop the provider refuses keeps the
// row and shows the provider's own words on it. Main thread only.
class ActiveTaskListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chat screen over its providers")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum class Scope { everyTask, withoutModelDownloads };
    enum Role {
        TaskIdRole = Qt::UserRole + 1,
        BadgeRole,
        TitleRole,
        SubtitleRole,
        HasFractionRole,
        FractionRole,
        PercentRole,
        CancellableRole,
        CancelHelpRole,
        RefusalRole,
    };

    ActiveTaskListModel(ActiveTaskProviders providers, Scope scope, QObject* parent = nullptr);
    ~ActiveTaskListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ActiveTask>& tasks() const { return m_tasks; }
    // What the provider answered when it refused the last stop of the task; empty otherwise.
    QString refusal(const QString& taskId) const { return m_refusals.value(taskId); }

    // Stops the task with this id through its provider; nothing for an id not shown.
    Q_INVOKABLE void cancel(const QString& taskId);
    // The card's "Open Activity →": the owner switches the window.
    Q_INVOKABLE void openActivity() { emit openActivityRequested(); }

    // Reads the providers again (also done on every change they announce).
    void refresh();

signals:
    void countChanged();
    void openActivityRequested();

private:
    ActiveTaskInputs readInputs() const;
    void observeProviders();
    void cancelTranscription();
    void cancelTranslation();
    void cancelBatch();
    void replaceTasks(QList<ActiveTask> tasks);

    ActiveTaskProviders m_providers;
    UserDefaults& m_defaults;
    Scope m_scope;
    QList<ActiveTask> m_tasks;
    QHash<QString, QString> m_refusals;
};

} // namespace qm
