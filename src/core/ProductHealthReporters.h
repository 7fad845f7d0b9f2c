// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackContext.h"
#include "core/FeedbackErrorCode.h"
#include "platform/UserDefaults.h"

#include <memory>

namespace qm {

class ProductHealthControl;

// The way every feature tells product health that an operation failed, a
// model became ready or a task succeeded. Each reporter reads the user's
// consent for its channel from the user defaults on the caller's thread and,
// only when it is given, hands the report to `health` in a task of its own on
// the main thread, where product health lives; the caller never waits and
// never learns whether anything was kept. A cancellation is never reported,
// and nothing at all is reported while the process is a test host. Any thread.

// A failure under its coarse code; needs the technical-error consent.
void reportOperationFailure(std::shared_ptr<ProductHealthControl> health, FeedbackContext context,
                            FeedbackErrorCode code, const UserDefaults& defaults = UserDefaults::standard());
// A model became ready; needs the usage consent.
void reportModelReady(std::shared_ptr<ProductHealthControl> health,
                      const UserDefaults& defaults = UserDefaults::standard());
// A task the user started succeeded; needs the usage consent.
void reportTaskSucceeded(std::shared_ptr<ProductHealthControl> health, FeedbackContext context,
                         const UserDefaults& defaults = UserDefaults::standard());

} // namespace qm
