// SPDX-License-Identifier: GPL-3.0-or-later
// The known causes of a failure, as each surface receives the failing part's
// message: chat and the Ask bar get the engine's error as it is, Listen the
// capture's last error, the link row the download's description, Activity the
// job's note after "Failed: ", dubbing the service's last error. Whichever
// surface shows it and in whichever interface language, each cause reads as
// its own sentence with the action that fixes it, never a surface's generic
// fallback ("Local AI needs attention", "Check the address and try again").
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/UserFacingErrorText.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

struct CauseRow {
    const char* name;
    FailureCause cause;
    QString message; // as the failing part writes it, in English
    // The cause's own sentence and action, in English.
    QString expected;
};

const QString noNetwork = QStringLiteral("There is no connection to the internet. Check your network, then try again.");
const QString noSoundServer = QStringLiteral("The sound server is not running, so this computer's sound cannot be "
                                             "heard. Start the desktop's sound service, then try again.");
const QString noHelperPin = QStringLiteral("Links from video sites cannot be imported in this build: its download "
                                           "helper is not set up. Download the video and add the file instead.");
const QString noModel = QStringLiteral("The local AI model is not downloaded yet. Download it in Models & Quality.");
const QString noSpeech = QStringLiteral("No speech was heard. Check the microphone chosen in Settings, then try again.");

const CauseRow causeRows[] = {
    {"no network", FailureCause::noNetwork, QStringLiteral("The network connection was lost."), noNetwork},
    {"no network (no host)", FailureCause::noNetwork,
     QStringLiteral("A server with the specified hostname could not be found."), noNetwork},
    {"no sound server", FailureCause::noSoundServer,
     QStringLiteral("The sound server is not running, so system audio cannot be recorded."), noSoundServer},
    {"no helper pin", FailureCause::noHelperPin, QStringLiteral("URL import is not available in this build."),
     noHelperPin},
    {"no helper", FailureCause::noHelperPin,
     QStringLiteral("The download helper is not available in this version of Quillmarsh."), noHelperPin},
    {"no model", FailureCause::noModel,
     QStringLiteral("%1 is not downloaded yet. Prepare it in Settings › Models.").arg(QStringLiteral("Gemma 4 E2B")),
     noModel},
    {"no speech detected", FailureCause::noSpeech, QStringLiteral("No speech was recognized."), noSpeech},
};

// How a surface receives the message: as it is, or after a prefix of its own.
struct Surface {
    const char* name;
    QString (*received)(const QString& message);
};

const Surface surfaces[] = {
    {"chat and Ask bar (the engine's error)", [](const QString& message) { return message; }},
    {"Listen (the capture's last error)", [](const QString& message) { return message; }},
    {"link row (the download's description)", [](const QString& message) { return message.trimmed(); }},
    {"Activity (the job's note)", [](const QString& message) { return QStringLiteral("Failed: ") + message; }},
    {"dubbing (the service's last error)", [](const QString& message) { return localized(message); }},
};

class FailureCauseTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { UserDefaults::standard().setString(QStringLiteral("ui.language"), QString::fromLatin1(GetParam())); }
    void TearDown() override { UserDefaults::standard().remove(QStringLiteral("ui.language")); }
};

TEST_P(FailureCauseTest, EachCauseReadsAsItsOwnSentenceOnEverySurface)
{
    const QString fallback = QStringLiteral("Local AI needs attention. Open Models & Quality to repair it.");
    for (const CauseRow& row : causeRows) {
        // The part that failed writes its message in the interface language
        // where it looks it up, in English where it does not (the HTTP client).
        for (const QString& written : {row.message, localized(row.message)}) {
            for (const Surface& surface : surfaces) {
                SCOPED_TRACE(std::string(row.name) + " · " + surface.name + " · " + written.toStdString());
                const QString received = surface.received(written);
                EXPECT_EQ(failureCauseIn(received), row.cause);
                EXPECT_EQ(plainCauseOf(received), localized(row.expected));
                EXPECT_EQ(userFacingErrorMessage(received, fallback, false), localized(row.expected));
            }
        }
        // A surface that shows what another one already said plainly keeps it.
        EXPECT_EQ(failureCauseIn(localized(row.expected)), row.cause) << row.name;
        EXPECT_EQ(userFacingErrorMessage(localized(row.expected), fallback, false), localized(row.expected)) << row.name;
    }
}

TEST_P(FailureCauseTest, AMessageOfNoKnownCauseKeepsTheSurfacesOwnText)
{
    const QString fallback = QStringLiteral("The link could not be processed. Check the address and try again.");
    for (const QString& message : {QStringLiteral("HTTP 500 from the server"), QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(message.toStdString());
        EXPECT_FALSE(failureCauseIn(message).has_value());
        EXPECT_FALSE(plainCauseOf(message).has_value());
        EXPECT_EQ(userFacingErrorMessage(message, fallback, false), localized(fallback));
    }
    // With model names shown, the engine's own words (which name the model) stay.
    const QString named = QStringLiteral("Gemma 4 E2B is not downloaded yet. Prepare it in Settings › Models.");
    EXPECT_EQ(userFacingErrorMessage(named, fallback, true), localized(named));
}

INSTANTIATE_TEST_SUITE_P(InterfaceLanguages, FailureCauseTest, ::testing::Values("en", "ru", "es"));

} // namespace
} // namespace qm
