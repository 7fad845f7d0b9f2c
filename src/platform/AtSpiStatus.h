// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Assistive technologies on this desktop, which stand in for the
// accessibility grant that pasting and the caret need.
namespace AtSpiStatus {

// `IsEnabled` of `org.a11y.Status` on the session bus's accessibility bus
// object; false when there is no session bus or no such service. Blocks for
// up to 2 s while the bus answers: call it off the main thread.
bool readEnabled();

} // namespace AtSpiStatus

} // namespace qm
