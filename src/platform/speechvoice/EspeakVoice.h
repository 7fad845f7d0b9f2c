// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace qm {

// One voice of espeak-ng as its voice list describes it.
struct EspeakVoice {
    // A language the voice speaks, as espeak-ng writes it ("en-us", "de"),
    // with espeak-ng's preference: the lower the number, the better the voice
    // fits that language.
    struct Language {
        QString code;
        int priority = 0;
    };

    // What selects the voice ("gmw/en-US").
    QString identifier;
    std::vector<Language> languages;
};

} // namespace qm
