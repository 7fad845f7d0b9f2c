// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <stop_token>

namespace qm {

// The dropped files and folders as the ordered list of files a job takes:
// folders walked with hidden items and "_" names skipped, document packages
// taken whole, earlier results (files under "translate/<language code>/" and
// files with an ownership receipt) left out; dropped files pass unchanged.
// Sorted by full path. Walks the disk: never on the main thread. Once `stop`
// is requested the walk ends early, with what it found so far.
QStringList collectTranslationInputs(const QStringList& droppedPaths, std::stop_token stop = {});

// How many of the collected inputs are in a format the extractor recognises
// (including those it only explains it cannot read); a stopped walk counts
// what it found so far.
int countTranslatableFiles(const QStringList& droppedPaths, std::stop_token stop = {});

} // namespace qm
