// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace qm::test {

// Points HOME and the XDG folders at a fresh temporary folder for the life of
// the object, so that a test never touches the real user's files. Created once
// per test process by the test entry point; tests read the path from `current()`.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();

    QString path() const { return m_dir.path(); }
    static TemporaryHome& current();

private:
    QTemporaryDir m_dir;
};

} // namespace qm::test
