// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/TranslationClient.h"

#include <memory>

namespace qm {

class TranslationJobController;
class TranslationObjects;

// The translation area's long-lived values, as the areas above it get them.
struct TranslationModule {
    // The client the application started with (the live one), whose workers
    // are the area's.
    TranslationClient translationClient;
    // The one controller of file, book and subtitle jobs.
    TranslationJobController& jobs;
    // The objects both belong to, kept for as long as the module is (the
    // application keeps its modules to its end); none when whoever made them
    // keeps them.
    std::shared_ptr<TranslationObjects> objects;
};

} // namespace qm
