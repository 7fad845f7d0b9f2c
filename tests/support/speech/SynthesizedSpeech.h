// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

namespace qm::test {

// `text` spoken by espeak-ng's voice for `language` ("en", "es", "ru"), as
// 16 kHz mono samples. Real-model tests use it for speech in languages the
// LibriVox recordings do not have.
std::vector<float> espeakSpeech(const QString& text, const QString& language);

} // namespace qm::test
