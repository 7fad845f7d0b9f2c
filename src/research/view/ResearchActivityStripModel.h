// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/view/ResearchActivityLines.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace qm {

class ResearchStore;
class ResearchWorkspaceSelection;

// The running-job strip: what the store is doing, for how long, and its stop
// button. Main thread only.
class ResearchActivityStripModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the research workspace")

    Q_PROPERTY(bool showsActivity READ showsActivity NOTIFY changed)
    Q_PROPERTY(QString activityTitle READ activityTitle NOTIFY changed)
    Q_PROPERTY(QString activityDetail READ activityDetail NOTIFY changed)
    Q_PROPERTY(QString elapsedLine READ elapsedLine NOTIFY changed)
    Q_PROPERTY(QString charactersLine READ charactersLine NOTIFY changed)
    Q_PROPERTY(bool showsStop READ showsStop NOTIFY changed)
    Q_PROPERTY(QString stopTitle READ stopTitle NOTIFY changed)
    Q_PROPERTY(bool canStop READ canStop NOTIFY changed)

public:
    // An empty `now` reads the current UTC time.
    ResearchActivityStripModel(ResearchWorkspaceSelection& selection, std::function<QDateTime()> now,
                               QObject* parent = nullptr);

    bool showsActivity() const;
    QString activityTitle() const;
    QString activityDetail() const;
    QString elapsedLine() const;
    QString charactersLine() const;
    bool showsStop() const;
    QString stopTitle() const;
    bool canStop() const;
    Q_INVOKABLE void stop();
    // The elapsed clock ticks once a second, only while a job with a start time shows.
    bool isTicking() const { return m_tick.isActive(); }
    // Starts or stops the clock after the store's state has changed.
    void updateTick();
    // Advances the elapsed clock (the one-second timer calls it).
    void tick();

signals:
    void changed();

private:
    QDateTime now() const;
    ResearchActivityLines activityLines() const;

    ResearchWorkspaceSelection& m_selection;
    ResearchStore* m_store;
    std::function<QDateTime()> m_now;
    QTimer m_tick;
};

} // namespace qm
