// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ThreadContract.h"

#include "base/MainThread.h"

#include <QCoreApplication>
#include <QtGlobal>

namespace qm {
namespace {

// Lets a call pass on the main thread or without an application object; otherwise a process-wide
// flag, off at first, chooses between ending the process and a warning.
std::atomic_bool contractsFatal{false};

} // namespace

void setThreadContractsFatal(bool fatal)
{
    contractsFatal.store(fatal);
}

void expectMainThread(const char* file, int line, const char* function, std::atomic_bool& reported)
{
    if (QCoreApplication::instance() == nullptr || isMainThread())
        return;
    if (contractsFatal.load())
        qFatal("%s (%s:%d) runs only on the main thread and was called from another", function, file, line);
    // The exchange returns the old value, so of several threads arriving together with the same
    // flag, one logs.
    if (!reported.exchange(true))
        qWarning("%s (%s:%d) runs only on the main thread and was called from another", function, file, line);
}

} // namespace qm
