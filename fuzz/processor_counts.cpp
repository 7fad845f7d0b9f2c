// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel's texts the engines' thread counts come from: two readings of
// /proc/stat, taken before and after a window, and the control group's
// "cpu.max". The input holds them in that order, separated by NUL bytes.

#include "platform/FreeProcessors.h"
#include "platform/PhysicalCores.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> parts = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    const auto part = [&parts](qsizetype index) { return index < parts.size() ? parts.at(index) : QByteArray(); };
    const int quota = qm::quotaCpus(part(2));
    const int free = qm::FreeProcessors::count(part(0), part(1), {}, part(2), 8);
    const int allowed = qm::FreeProcessors::count(part(0), part(1), {0, 1}, part(2), 8);
    if (quota < 0 || free < 1 || free > 8 || allowed < 1 || allowed > 8)
        std::abort();
    return 0;
}
