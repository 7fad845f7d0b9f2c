// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"
#include "link/view/PhoneTaskListModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class QuillmarshLink;

// The list of tasks this computer accepted from the phone, in the activity
// centre: each task's state, material, result and failure, with copy, cancel
// and delete (after a confirmation), and the pause switch of all phone tasks.
class PhoneTaskActivityModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the activity centre")
    Q_PROPERTY(PhoneTaskListModel* tasks READ tasks CONSTANT)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(bool confirmingDelete READ confirmingDelete NOTIFY changed)
    Q_PROPERTY(bool visible READ visible NOTIFY changed)
public:
    explicit PhoneTaskActivityModel(QuillmarshLink& link, QObject* parent = nullptr);

    PhoneTaskListModel* tasks() { return &m_tasks; }
    bool paused() const;
    void setPaused(bool paused);
    QString problem() const;
    bool confirmingDelete() const { return !m_deleting.isEmpty(); }
    // Shown while the link has tasks or a problem to report.
    bool visible() const;

    Q_INVOKABLE void cancelTask(const QString& id);
    Q_INVOKABLE void requestDelete(const QString& id);
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void dismissDelete();
    Q_INVOKABLE void copyResult(const QString& id);
    // Where a part of the view sits in the window (see PlacementLog).
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow) { m_placements.note(part, rectInWindow); }

signals:
    void changed();

private:
    PlacementLog m_placements{QuillmarshLog::app, QStringLiteral("Phone tasks")};
    void reload();
    void runAction(const std::function<void()>& action);

    QuillmarshLink& m_link;
    PhoneTaskListModel m_tasks;
    QString m_deleting;
    QString m_problem;
};

} // namespace qm
