// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qm::test {

// Calls `take` with the path (relative to the source tree) and the text of
// every C++ source and header below `folder` of the source tree ("src",
// "tests"); the paths of files that could not be read are returned.
QStringList eachCppSource(const QString& folder,
                          const std::function<void(const QString& path, const QString& text)>& take);

// The same for the files below `folder` whose names match one of `patterns`
// ("*.qml").
QStringList eachSource(const QString& folder, const QStringList& patterns,
                       const std::function<void(const QString& path, const QString& text)>& take);

} // namespace qm::test
