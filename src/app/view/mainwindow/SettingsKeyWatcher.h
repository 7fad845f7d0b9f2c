// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

namespace qm {

class UserDefaults;

// Tells a view model when one of a few user-defaults keys changes. The user
// defaults call their observers on the thread that made the change; this
// signals on the main thread, where view models live.
class SettingsKeyWatcher : public QObject {
    Q_OBJECT
public:
    // Watches `keys` in `defaults`, which must outlive this object.
    SettingsKeyWatcher(UserDefaults& defaults, QStringList keys, QObject* parent = nullptr);
    ~SettingsKeyWatcher() override;

signals:
    void changed(const QString& key);

private:
    UserDefaults& m_defaults;
    int m_observerId = 0;
};

} // namespace qm
