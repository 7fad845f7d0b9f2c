// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BenchmarkMain.h"

#include <QStandardPaths>
#include <QString>

namespace qm::bench {

// The path of a reference program a case runs beside ours; empty, with the
// case skipped as saying so, when the program is not installed.
inline QString installedProgram(benchmark::State& state, const QString& name)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        skip(state, ("the " + name + " program is not installed").toStdString());
    return program;
}

} // namespace qm::bench
