// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TestHost.h"

#include <QtGlobal>

namespace qm {

bool isRunningUnderTests()
{
    return qEnvironmentVariableIsSet("XCTestConfigurationFilePath") || qEnvironmentVariableIsSet("XCTestBundlePath");
}

} // namespace qm
