// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Whether the process is a test host: the test runner that hosts a test
// bundle inside the application sets "XCTestConfigurationFilePath" or
// "XCTestBundlePath". The application then shows an empty window and starts
// none of its services.
bool isRunningUnderTests();

} // namespace qm
