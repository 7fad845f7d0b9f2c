// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QIODevice;

namespace qm {

// Whether the chunks of a PNG image, read from the device's start, each claim
// no more bytes than the device still holds. The PNG decoder allocates what a
// chunk claims before it reads it, so a few hundred bytes that claim gigabytes
// would cost that much memory; such an image is refused before it is decoded.
// Anything that is not a PNG passes (its own reader decides). Leaves the
// device at its start.
bool pngChunksFitWithin(QIODevice& device);

} // namespace qm
