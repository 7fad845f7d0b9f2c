// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/system/SystemSpeechDownloadList.h"

namespace qm {

// Shows nothing: stands in until the models pane's download list is handed to
// the engine.
class NullSystemSpeechDownloadList final : public SystemSpeechDownloadList {
public:
    void replace(Item) override {}
    void update(const QString&, std::optional<double>, const QString&) override {}
    void remove(const QString&) override {}
};

} // namespace qm
