// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "RegionalPackInstaller.h"

namespace qm {

// The regional packs through the process-wide multilingual CTC engines, one
// per size: readiness is the engine's verified installation, installing is
// loading the engine with downloads allowed.
class LiveRegionalPackInstaller final : public RegionalPackInstaller {
public:
    bool isReleased(GigaAMMultilingualMode mode) const override;
    qint64 downloadBytes(GigaAMMultilingualMode mode) const override;
    quint64 physicalMemoryBytes() const override;
    bool isReady(GigaAMMultilingualMode mode) override;
    bool install(GigaAMMultilingualMode mode, const Progress& progress, std::stop_token token) override;
};

} // namespace qm
