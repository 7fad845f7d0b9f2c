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

// The folders whose files and functions the size rules read: the product,
// its tests, its benchmarks and its fuzz targets. A test or a benchmark is
// read and changed as often as the code it measures.
const QStringList& sizedFolders();

} // namespace qm::test
