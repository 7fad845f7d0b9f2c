// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class ListeningControl;
class UserDefaults;
struct ActivityCenterEnvironment;

// The activity center's listen mode card: what is listened to, the
// controller's status line and Stop. It keeps nothing of its own and follows
// the listen-mode controller and "ui.showModelNames". Main thread.
class ListenCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the activity center")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString sourceText READ sourceText NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)

public:
    ListenCardModel(const ActivityCenterEnvironment& environment, QObject* parent = nullptr);

    // Listen mode runs.
    bool shown() const;
    // "· " and the source label (a looked-up format, so a language may reorder
    // it); empty without a label.
    QString sourceText() const;
    // The status line, with technical detail replaced by "Listening…" while
    // model names are hidden.
    QString statusText() const;

    // Ends listen mode; a stop-only call, so a press that races the session's
    // end never starts a new one.
    Q_INVOKABLE void stop();

signals:
    void changed();
    void textsChanged();

private:
    std::shared_ptr<ListeningControl> m_listening;
    UserDefaults& m_defaults;
};

} // namespace qm
