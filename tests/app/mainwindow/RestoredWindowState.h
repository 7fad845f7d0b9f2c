// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/UserDefaults.h"
#include "support/TemporaryHome.h"

#include <QDir>
#include <QJsonValue>
#include <QMap>

namespace qm::test {

// Puts the user defaults back as they were when it was made and leaves the
// fixture's library empty: a test that clicks through the window changes
// both, and the tests run after it in the same process must not meet that.
class RestoredWindowState {
public:
    RestoredWindowState()
    {
        for (const QString& key : defaults().keys())
            m_saved.insert(key, *defaults().value(key));
    }
    ~RestoredWindowState()
    {
        for (const QString& key : defaults().keys())
            if (!m_saved.contains(key))
                defaults().remove(key);
        for (auto saved = m_saved.cbegin(); saved != m_saved.cend(); ++saved)
            defaults().setValue(saved.key(), saved.value());
        emptyLibrary();
    }
    RestoredWindowState(const RestoredWindowState&) = delete;
    RestoredWindowState& operator=(const RestoredWindowState&) = delete;

    // Removes the library folder the main-window fixture keeps in the test's home.
    static void emptyLibrary() { QDir(TemporaryHome::current().path() + QStringLiteral("/library")).removeRecursively(); }

private:
    static UserDefaults& defaults() { return UserDefaults::standard(); }
    QMap<QString, QJsonValue> m_saved;
};

} // namespace qm::test
