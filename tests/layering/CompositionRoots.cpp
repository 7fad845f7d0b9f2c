// SPDX-License-Identifier: GPL-3.0-or-later
#include "layering/CompositionRoots.h"

#include <QRegularExpression>

namespace qm::test {

bool isCompositionRoot(const QString& path)
{
    // Anchored only at the end, so the folder is free and any name ending in Objects or Wiring
    // counts, as in src/ui/PageWiring.cpp.
    static const QRegularExpression root(QStringLiteral(R"((Objects|Wiring)\.(cpp|h)$)"));
    return root.match(path).hasMatch() || path == QStringLiteral("src/app/application/LanterwickApp.cpp")
        || path == QStringLiteral("src/app/application/main.cpp");
}

} // namespace qm::test
