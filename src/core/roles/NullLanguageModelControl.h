// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/LanguageModelControl.h"
#include "core/roles/NullRole.h"
#include "core/Localization.h"

#include <stdexcept>

namespace qm {

// No language model: nothing is loaded, no model is built in, shutting down is done at once.
class NullLanguageModelControl final : public NullRole<LanguageModelControl> {
public:
    NullLanguageModelControl() : NullRole(QStringLiteral("The language model")) {}
    void unload() override { noteUse(); }
    bool isBuiltinModel(const QString&) override { return noted(false); }
    void prepareForTermination() override { noteUse(); }
    void shutdown(std::function<void()> done) override
    {
        noteUse();
        done();
    }
    void prepareModel(const QString&, std::function<void(const QString&)>, std::stop_token) override
    {
        noteUse();
        throw std::runtime_error(
            localizedFromDefaults(QStringLiteral("This local AI model is not available on this platform.")).toStdString());
    }
};

} // namespace qm
