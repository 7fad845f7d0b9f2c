// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace qm {

// The number of physical processor cores this process may run on
// (hyper-threads of one core count once), from the kernel's topology files,
// counting only the processors of its affinity mask and no more than its
// control group's processor quota allows; the logical count when the
// topology files are missing. Matrix work gains nothing from a core's second
// thread, and a thread more than the process gets a processor for stalls
// every step the others wait on it.
int physicalCoreCount();

// The count above from its sources: the folder of the processors' topology
// ("/sys/devices/system/cpu"), the processors the process may run on (empty:
// all) and the text of the control group's "cpu.max" (empty: no quota).
int physicalCoreCount(const QString& cpuFolder, const QSet<int>& allowedCpus, const QByteArray& cpuMax);

// The processors of this process's affinity mask; empty when it cannot be read.
QSet<int> affinityCpus();

// The text of this process's control group's "cpu.max" (cgroup v2, as the
// process sees its own group mounted); empty when there is none.
QByteArray ownCpuMax();

// The processors a "quota period" line of "cpu.max" allows, rounded up; 0 (no
// quota) for "max", a line that is not two whole numbers, a zero, or a quota
// of more processors than an int holds.
int quotaCpus(const QByteArray& cpuMax);

} // namespace qm
