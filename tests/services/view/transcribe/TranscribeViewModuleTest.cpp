// SPDX-License-Identifier: GPL-3.0-or-later
#include "harness/ViewHarness.h"
#include "services/view/transcribe/TranscribeViewModule.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

class TranscribeViewModuleTest : public test::ViewTest {};

// A view that imports the module (with the kit and the services' views it
// builds on) loads once the module is prepared.
TEST_F(TranscribeViewModuleTest, AViewImportingTheModuleLoads)
{
    TranscribeViewModule::prepareEngine(harness.engine(), &harness.appearance());
    QQuickItem* view = harness.loadSource(R"(
import QtQuick
import Quillmarsh.Ui
import Quillmarsh.Services
import Quillmarsh.Transcribe
Item { width: 10; height: 10 }
)");
    ASSERT_NE(view, nullptr) << harness.warnings().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace qm
