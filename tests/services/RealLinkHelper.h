// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/media/helper/ProvisionError.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qm::test {

// The pinned helper from the real package index, for the tests labelled
// `real-registry`. `installFresh` installs it through the application's own
// provisioning into this test's data folder and keeps a copy in the test
// cache ($QM_MODEL_CACHE, beside the real models); `install` puts that copy
// in place when there is one, so that a run makes one environment and fetches
// one wheel. Both return the registry's answer when it refused or could not
// be reached (the test then skips with it) and fail the test on any other
// failure, a wheel whose digest is not the pinned one included.
struct RealLinkHelper {
    static std::optional<QString> installFresh(QStringList* statusLines = nullptr);
    static std::optional<QString> install();
    // Why the test skips when `error` is the registry's refusal, its lack of
    // the release or its silence (which of them, and pip's last line); none
    // for any other failure, which fails the test.
    static std::optional<QString> refusal(const YtDlpProvisioner::ProvisionError& error);
};

} // namespace qm::test
