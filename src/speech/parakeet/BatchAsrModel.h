// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// One compiled model as the batch recogniser's backend loaded it. The engine
// only hands it back to the backend, so its contents stay the backend's.
class BatchAsrModel {
public:
    virtual ~BatchAsrModel() = default;
};

} // namespace qm
