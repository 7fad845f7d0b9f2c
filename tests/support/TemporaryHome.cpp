// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TemporaryHome.h"

#include <QDir>

#include <cassert>

namespace qm::test {

namespace {
TemporaryHome* currentHome = nullptr;
}

TemporaryHome::TemporaryHome() : m_dir(QDir::tempPath() + QStringLiteral("/quillmarsh-test-XXXXXX"))
{
    const QString home = m_dir.path();
    // The real-model tests keep their downloads under the home the tests were
    // started from (see support/models/RealModelCache.h).
    if (!qEnvironmentVariableIsSet("QM_STARTING_HOME"))
        qputenv("QM_STARTING_HOME", qgetenv("HOME"));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home + QStringLiteral("/.local/state")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    qunsetenv("XDG_DOCUMENTS_DIR");
    // The keychain double is used in tests; nothing may reach a real secret service.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    currentHome = this;
}

TemporaryHome::~TemporaryHome()
{
    currentHome = nullptr;
}

TemporaryHome& TemporaryHome::current()
{
    assert(currentHome != nullptr);
    return *currentHome;
}

} // namespace qm::test
