// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperNonSpeechText.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// What Whisper Small wrote over 20 s of silence and of a quiet hiss, and the
// other notes Whisper models write for sounds, are no speech; speech that
// merely contains a note, or punctuation alone, is kept as it is.
TEST(WhisperNonSpeechText, NotesAloneAreNoSpeechAndSpeechWithANoteStays)
{
    const struct {
        const char16_t* text;
        bool annotationOnly;
    } cases[] = {
        {u" [BLANK_AUDIO]", true},
        {u" *Vionn*", true},
        {u" [MUSIC PLAYING]", true},
        {u" (applause) (laughter)", true},
        {u" ♪ ♪", true},
        {u" [Music] ...", true},
        {u" - (wind blowing)", true},
        {u" Ask not what your country can do for you.", false},
        {u" [laughs] That was funny.", false},
        {u" Hello (world)", false},
        {u"", false},
        {u"  ...", false},
        {u" * not closed", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(WhisperNonSpeechText::isAnnotationOnly(text), c.annotationOnly) << text.toStdString();
    }
}

} // namespace
} // namespace qm
