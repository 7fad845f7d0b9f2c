// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

namespace qm {

class UserDefaults;

// Tells a view model on the main thread when one key of a user-defaults store
// changes. The store reports changes on the thread that made them, so the
// signal is posted to the main thread; a watch destroyed before it arrives
// drops it. Main thread.
class SettingWatch : public QObject {
    Q_OBJECT

public:
    SettingWatch(UserDefaults& defaults, QString key, QObject* parent = nullptr);
    ~SettingWatch() override;

signals:
    void changed();

private:
    UserDefaults& m_defaults;
    int m_observer = 0;
};

} // namespace qm
