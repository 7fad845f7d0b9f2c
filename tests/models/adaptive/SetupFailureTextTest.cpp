// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/adaptive/SetupFailureText.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Paths, package pins, addresses and tracebacks never reach the status line;
// a sentence that only mentions a path after other words does.
TEST(SetupFailureText, TechnicalDetailIsToldApartFromSentences)
{
    // A path counts when the text begins with it, so "/usr/lib/…" is technical and "Copying the
    // voice to /opt/voices" is not. The upper-case samples must be recognised like lower-case
    // ones.
    const std::pair<const char*, bool> texts[] = {
        {"/usr/lib/python3.12/site-packages", true},
        {"~/Downloads/model", true},
        {"Installing numpy==2.1.0", true},
        {"Fetching https://example.invalid/a", true},
        {"TRACEBACK (most recent call last)", true},
        {"Collecting torch-2.5.1-cp312.WHL", true},
        {"Writing to stderr", true},
        {"Copying the voice to /opt/voices", false},
        {"Downloading the voice… 40%", false},
        {"", false},
    };
    // The texts are decoded as UTF-8 because one of them contains an ellipsis character.
    for (const auto& [text, technical] : texts)
        EXPECT_EQ(looksLikeInstallerOutput(QString::fromUtf8(text)), technical) << text;
}

TEST(SetupFailureText, VoiceNoteKeepsAPlainReasonAndOtherwiseSaysTheSystemVoiceReads)
{
    const QString generic = u"the voice could not be set up. Read-aloud uses the system voice; you can add the voice "
                            u"later in Models & Quality."_qs;
    // A usable reason is returned without its surrounding whitespace and with nothing added.
    EXPECT_EQ(voiceFallbackNote(u"  \n The voice download was interrupted.\n"_qs),
              u"The voice download was interrupted."_qs);
    // Empty text is not technical according to the table above, so a blank reason needs its own
    // way to the generic note.
    EXPECT_EQ(voiceFallbackNote(u"   \n"_qs), generic);
    EXPECT_EQ(voiceFallbackNote(u"~/.cache/pip/wheels/x.whl"_qs), generic);
}

} // namespace
} // namespace qm
