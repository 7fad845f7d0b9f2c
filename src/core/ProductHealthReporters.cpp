// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ProductHealthReporters.h"

#include "base/MainThread.h"
#include "core/ProductHealthConsent.h"
#include "core/TestHost.h"
#include "core/roles/ProductHealthControl.h"

#include <functional>
#include <utility>

namespace qm {

namespace {

using Channel = ProductHealthConsent::Channel;

// Posts `report` to the main thread when the channel's consent is given; the
// task itself drops the report under a test host.
void postWithConsent(Channel channel, const UserDefaults& defaults, std::shared_ptr<ProductHealthControl> health,
                     std::function<void(ProductHealthControl&)> report)
{
    if (!health || !ProductHealthConsent::isGranted(channel, defaults))
        return;
    postToMainThread([health = std::move(health), report = std::move(report)] {
        if (!isRunningUnderTests())
            report(*health);
    });
}

} // namespace

void reportOperationFailure(std::shared_ptr<ProductHealthControl> health, FeedbackContext context,
                            FeedbackErrorCode code, const UserDefaults& defaults)
{
    if (code == FeedbackErrorCode::cancelled)
        return;
    postWithConsent(Channel::diagnostics, defaults, std::move(health),
                    [context, code](ProductHealthControl& h) { h.reportOperationFailure(context, code); });
}

void reportModelReady(std::shared_ptr<ProductHealthControl> health, const UserDefaults& defaults)
{
    postWithConsent(Channel::usage, defaults, std::move(health), [](ProductHealthControl& h) { h.reportModelReady(); });
}

void reportTaskSucceeded(std::shared_ptr<ProductHealthControl> health, FeedbackContext context,
                         const UserDefaults& defaults)
{
    // Reads the usage consent like the other two: a succeeded task is a usage
    // record and must not be kept for a user who never agreed to one.
    postWithConsent(Channel::usage, defaults, std::move(health),
                    [context](ProductHealthControl& h) { h.reportTaskSucceeded(context); });
}

} // namespace qm
