// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

struct AppContext;
class TranscriptionService;

// Product health's wiring: puts the crash reporter, product health and the
// Help & Feedback window into the context in place of their stand-ins, and
// sends the usage events of the media downloads to the local technical
// record. `transcription` (may be none) is what the diagnostics report reads
// the speech engine's state from. Main thread.
void wireHealth(AppContext& context, const TranscriptionService* transcription);

} // namespace qm
