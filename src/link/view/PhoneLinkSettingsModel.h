// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class LinkClock;
class LinkTimer;
class iPhoneCompanion;

// The phone link block of the General settings pane: the link's status, the
// switch, the pairing code, the pause switch, the queue's problems and the
// way to the task list. The code is the key to the local model: it is shown
// only on request, for five minutes at most, never once a phone has paired,
// and a copy of it leaves the clipboard after a minute.
class PhoneLinkSettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings window")
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool canRevealCode READ canRevealCode NOTIFY changed)
    Q_PROPERTY(bool codeShown READ codeShown NOTIFY changed)
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY changed)
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    Q_PROPERTY(int taskCount READ taskCount NOTIFY changed)
    Q_PROPERTY(bool canRevoke READ canRevoke NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    static constexpr auto codeShownFor = std::chrono::minutes(5);
    static constexpr auto clipboardKeptFor = std::chrono::seconds(60);

    PhoneLinkSettingsModel(iPhoneCompanion& companion, LinkClock& clock, QObject* parent = nullptr);
    ~PhoneLinkSettingsModel() override;

    QString status() const;
    bool running() const;
    bool canRevealCode() const;
    bool codeShown() const;
    QString code() const;
    bool paused() const;
    void setPaused(bool paused);
    QString problem() const;
    int taskCount() const;
    bool canRevoke() const;
    QString error() const { return m_error; }

    Q_INVOKABLE void toggleLink();
    Q_INVOKABLE void toggleCode();
    Q_INVOKABLE void copyCode();
    Q_INVOKABLE void revoke();
    Q_INVOKABLE void openTaskList();
    // Where a part of the view sits in the window (see PlacementLog).
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow) { m_placements.note(part, rectInWindow); }

signals:
    void changed();
    // The task list in the activity centre is to open.
    void taskListRequested();

private:
    PlacementLog m_placements{QuillmarshLog::app, QStringLiteral("Phone link")};
    void hideCode();

    iPhoneCompanion& m_companion;
    LinkClock& m_clock;
    bool m_codeShown = false;
    QString m_error;
    std::unique_ptr<LinkTimer> m_hideTimer;
};

} // namespace qm
