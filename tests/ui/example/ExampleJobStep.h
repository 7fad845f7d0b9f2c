// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::test {

// One step of the example job, as its controller publishes it.
struct ExampleJobStep {
    QString title;
    bool done = false;
};

} // namespace qm::test
