// SPDX-License-Identifier: GPL-3.0-or-later
// Dubbing's media preparation over the media preparer.
#include "services/dubbing/ServiceDubbingMediaPreparation.h"

#include "core/roles/CausedFailureError.h"
#include "resources/LocalComputeCoordinator.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Dubbing cannot see the preparer's error types: a file the preparer turns
// down reaches it as a CausedFailureError with the cause the preparer knew,
// and a failure of no known cause with none.
TEST(ServiceDubbingMediaPreparation, AFailureCarriesThePreparersCause)
{
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("empty.mp3"));
    QFile(empty).open(QIODevice::WriteOnly);
    const struct {
        const char* name;
        QString input;
        std::optional<FailureCause> cause;
    } cases[] = {
        {"an empty file", empty, FailureCause::fileEmpty},
        {"a file that is gone", folder.filePath(QStringLiteral("gone.mp3")), std::nullopt},
    };
    const std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    ServiceDubbingMediaPreparation preparation(*coordinator);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            preparation.prepare(c.input, {}, {});
            ADD_FAILURE() << "prepared it";
        } catch (const CausedFailureError& error) {
            EXPECT_EQ(error.failure().cause, c.cause);
            EXPECT_FALSE(error.failure().message.isEmpty());
        }
    }
}

} // namespace
} // namespace qm
