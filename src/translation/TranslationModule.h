// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/TranslationClient.h"

namespace qm {

// The translation area's long-lived values, as the areas above it get them.
struct TranslationModule {
    // The client the application started with (the live one).
    TranslationClient translationClient;
};

} // namespace qm
