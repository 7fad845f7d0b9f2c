// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

namespace qm {

class UserDefaults;

// Tells a main-thread object that one of the user-defaults keys it reads has
// changed: `changed` is emitted on the main thread, whichever thread wrote the
// value. An empty key list watches every key.
class SettingsWatch : public QObject {
    Q_OBJECT

public:
    SettingsWatch(UserDefaults& defaults, QStringList keys, QObject* parent = nullptr);
    ~SettingsWatch() override;

signals:
    void changed();

private:
    UserDefaults& m_defaults;
    int m_observerId = 0;
};

} // namespace qm
