// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/Admission.h"
#include "llm/BuiltinModel.h"

#include <QString>

#include <exception>
#include <functional>
#include <stop_token>

namespace qm {

// The language-model engine's preparation of a built-in model, as the
// translation model sheet uses it: whether the engine admits a model here,
// and the download, verification and load of one. Tests pass a fake.
class TranslationModelPreparation {
public:
    virtual ~TranslationModelPreparation() = default;

    virtual Admission admission(BuiltinModel model) const = 0;
    // Starts preparing the model and returns at once. `status` may be called
    // on any thread; `done` runs once on the main thread, with no error on
    // success, the cancellation error after a stop, else the engine's error.
    virtual void prepare(BuiltinModel model, std::function<void(const QString&)> status, std::stop_token token,
                         std::function<void(std::exception_ptr)> done) = 0;
};

} // namespace qm
