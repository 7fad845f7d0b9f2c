// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace qm::test {

// Paths of the source and build trees reach the tests through the environment
// that CTest sets (see qm_add_test), not through compile definitions: an
// absolute path compiled into a test would differ in every clone of the tree
// and keep the build cache from reusing the object.
inline QString pathFromEnvironment(const char* name)
{
    const QByteArray value = qgetenv(name);
    if (value.isEmpty()) {
        std::fprintf(stderr, "%s is not set: run the tests through CTest.\n", name);
        std::abort();
    }
    return QString::fromLocal8Bit(value);
}

// The root of the source tree.
inline QString sourceDirectory()
{
    return pathFromEnvironment("QM_SOURCE_DIR");
}

} // namespace qm::test
