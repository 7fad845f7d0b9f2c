// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// A byte count as every download size and file size is shown, in decimal
// units (1 MB = 1,000,000 bytes, as the publishers give their files): whole
// bytes, kB and MB, and GB and TB with one decimal, rounded to the nearest;
// the number in the interface language's locale ("3,5 ГБ"). So one file reads
// the same on the first run, in Models & Quality and in Translate: 190,085,487
// bytes are "190 MB" everywhere. Any thread.
QString localizedDataSize(qint64 bytes);

// A computer's memory as its tiles show it: whole gibibytes, truncated, with
// the interface language's unit ("16 GB", "16 ГБ"), so it reads beside a disk
// figure of `localizedDataSize` in one language. Any thread.
QString localizedMemorySize(quint64 bytes);

} // namespace qm
