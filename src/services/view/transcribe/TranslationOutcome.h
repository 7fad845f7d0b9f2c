// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TranslationJobControl.h"
#include "ui/QuillmarshStatusTone.h"

#include <QString>

namespace qm {

// How the last translation job ended, and how the home strip and the
// activity card show it: its tone, its symbol and its headline.
struct TranslationOutcome {
    enum class Kind { failed, incomplete, done };

    // A failed run is failed; one that can resume is incomplete.
    static Kind of(const TranslationJobControl::State& state);
    static QuillmarshStatusTone tone(Kind kind);
    static QString symbol(Kind kind);
    // "TRANSLATION FAILED", "TRANSLATION INCOMPLETE" or "TRANSLATION DONE",
    // in the interface language.
    static QString headline(Kind kind);
};

} // namespace qm
