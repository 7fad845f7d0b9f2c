// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/QuillmarshLog.h"

#include <QFile>
#include <QString>

#include <chrono>

namespace qm::test {

// Every line the application log received so far in this test process.
inline QString loggedLines()
{
    QuillmarshLog::drain(std::chrono::seconds(5));
    QFile file(QuillmarshLog::fileURL());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace qm::test
