// SPDX-License-Identifier: GPL-3.0-or-later
// A failure as a surface receives it from an error: the cause an error of this
// application carries, never one guessed from its words; the cause the words
// of another error name, read where those words enter.
#include "services/media/CausedFailureOf.h"

#include "core/Localization.h"
#include "services/media/DownloadError.h"
#include "services/media/MediaPreparationError.h"
#include "services/media/helper/ProvisionError.h"
#include "support/FailureCauseCases.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qm {
namespace {

TEST(CausedFailureOf, AnErrorsCarriedCauseDecidesAndOtherWordsAreReadOnce)
{
    const test::InterfaceLanguageScope scope("ru");
    const QString full = localized(failureCauseKey(FailureCause::helperDiskFull));
    const struct {
        const char* name;
        std::exception_ptr failure;
        CausedFailure expected;
    } cases[] = {
        {"an error made from its cause",
         std::make_exception_ptr(YtDlpProvisioner::ProvisionError(FailureCause::helperDiskFull)),
         {full, FailureCause::helperDiskFull}},
        {"a carried cause told in other words",
         std::make_exception_ptr(MediaPreparationError(u"The recorder left nothing."_qs, FailureCause::fileEmpty)),
         {u"The recorder left nothing."_qs, FailureCause::fileEmpty}},
        // An error of this application that carries no cause has none, even
        // where its words hold a cause's sentence.
        {"this application's error of no cause",
         std::make_exception_ptr(MediaPreparationError(u"Not now: "_qs + full)), {u"Not now: "_qs + full, std::nullopt}},
        {"a library's words that name a cause",
         std::make_exception_ptr(std::runtime_error("The network connection was lost.")),
         {u"The network connection was lost."_qs, FailureCause::noNetwork}},
        {"the download's words that name a cause",
         std::make_exception_ptr(
             MediaDownloader::DownloadError(u"The download helper is not available in this version of Quillmarsh."_qs)),
         {u"The download helper is not available in this version of Quillmarsh."_qs, FailureCause::noHelperPin}},
        {"words of no cause", std::make_exception_ptr(std::runtime_error("HTTP 503")), {u"HTTP 503"_qs, std::nullopt}},
        {"no error object", std::make_exception_ptr(7), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CausedFailure got = causedFailureOf(c.failure);
        EXPECT_EQ(got.message, c.expected.message);
        EXPECT_EQ(got.cause, c.expected.cause);
    }
}

} // namespace
} // namespace qm
