// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/SpeechModelPath.h"

#include <QDir>

namespace qm {

// Works on the text alone: "/a/./b//c/" and "/a/b/c" both give "/a/b/c".
QString standardizedModelPath(const QString& identifier)
{
    return QDir::cleanPath(identifier);
}

} // namespace qm
