// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/WorkspaceFixture.h"

#include "translation/view/CauseCarriers.h"

#include "core/UserFacingErrorText.h"
#include "llm/Admission.h"
#include "models/LanguageModelPacks.h"
#include "models/ModelDownloadCenter.h"
#include "translation/view/ModelDownloadController.h"
#include "translation/view/OfferedModelsModel.h"
#include "translation/view/TranslationModelPulls.h"

namespace qm::test {
namespace {

class ModelSheetTest : public WorkspaceTest {
protected:
    ModelSheetTest() { preparation.admitted = {BuiltinModel::gemma4E2B4Bit, BuiltinModel::gemma4E4B4Bit}; }
    std::unique_ptr<ModelDownloadController> openSheet()
    {
        return std::make_unique<ModelDownloadController>(pulls, defaults);
    }

    FakeModelPreparation preparation;
    ModelDownloadCenter downloads;
    TranslationModelPulls pulls{preparation, jobs, defaults, &downloads};
};

// Two admitted models give two rows, titled by the catalogue with names
// hidden and by the engine with names shown.
TEST_F(ModelSheetTest, TheAdmittedModelsAreOffered)
{
    auto sheet = openSheet();
    ASSERT_EQ(sheet->models()->rowCount(), 2);
    const OfferedModelsModel::Row first = sheet->models()->rows().front();
    EXPECT_EQ(first.title, u"Efficient local AI"_qs);
    EXPECT_TRUE(first.detail.startsWith(u"Local download · "_qs)) << first.detail.toStdString();
    EXPECT_TRUE(first.selected);
    EXPECT_EQ(sheet->primaryTitle(), u"Download and use"_qs);
    EXPECT_FALSE(sheet->showStatusCard());

    SettingsKeys::showModelNames.write(defaults, true);
    ASSERT_TRUE(QM_PUMP_UNTIL(sheet->models()->rows().front().title == BuiltinModels::displayName(BuiltinModel::gemma4E2B4Bit)));
    EXPECT_EQ(sheet->models()->rows().front().detail, BuiltinModels::pack(BuiltinModel::gemma4E2B4Bit)->repository);
    sheet->select(u"gemma4-e4b-4bit"_qs);
    EXPECT_TRUE(sheet->models()->rows().at(1).selected);
}

// A refused model sets only the error; the refusal names its cause even with
// model names hidden.
TEST_F(ModelSheetTest, ARefusalNamesItsCause)
{
    preparation.admitted.clear();
    auto sheet = openSheet();
    EXPECT_EQ(sheet->models()->rowCount(), 0);
    sheet->startDownload();
    EXPECT_FALSE(sheet->isPulling());
    EXPECT_TRUE(sheet->hasError());
    EXPECT_EQ(sheet->errorText(), u"This local AI model is not available on this platform."_qs);
    EXPECT_TRUE(preparation.calls.empty());
}

// A pull that fails for a known cause names that cause in the sheet, in every
// interface language, whatever words its error has; a failure of no known
// cause shows the sheet's own sentence (see above).
TEST_F(ModelSheetTest, AFailedPullNamesItsKnownCause)
{
    SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
    auto sheet = openSheet();
    for (const char* language : interfaceLanguages) {
        const InterfaceLanguageScope scope(language);
        for (const CauseCarrier& carrier : causeCarriers()) {
            for (const FailureCauseCase& cause : failureCauseCases()) {
                SCOPED_TRACE(std::string(language) + " · " + carrier.name + " · " + cause.name);
                sheet->startDownload();
                ASSERT_TRUE(sheet->isPulling());
                preparation.finish(preparation.calls.size() - 1, carrier.error(cause));
                ASSERT_FALSE(sheet->isPulling());
                EXPECT_EQ(sheet->errorText(), cause.sentence());
            }
        }
    }
}

// The engine's own refusals are kept by the failure text; any other engine
// message gives way to the fallback while model names are hidden.
TEST(EngineRefusalTextTest, TheEnginesRefusalsAreKept)
{
    const QString fallback = u"Setup could not finish. Check your connection and free disk space, then try again."_qs;
    const Admission memory = Admission::evaluate(BuiltinModel::qwen38_27B4Bit, ResourceLimits{1024ULL * 1024 * 1024});
    ASSERT_FALSE(memory.isAllowed);
    const Admission unavailable = Admission::evaluate(BuiltinModel::translateGemma12B4Bit, ResourceLimits{});
    for (const char* language : {"en", "ru", "es"}) {
        SCOPED_TRACE(language);
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language));
        const Admission memoryHere = Admission::evaluate(BuiltinModel::qwen38_27B4Bit, ResourceLimits{1024ULL * 1024 * 1024});
        EXPECT_EQ(userFacingErrorMessage(CausedFailure{memory.message, std::nullopt}, fallback, false), memoryHere.message);
        EXPECT_EQ(userFacingErrorMessage(CausedFailure{unavailable.message, std::nullopt}, fallback, false),
                  Admission::evaluate(BuiltinModel::translateGemma12B4Bit, ResourceLimits{}).message);
        EXPECT_EQ(userFacingErrorMessage(CausedFailure{u"curl: (28) timeout"_qs, std::nullopt}, fallback, false),
                  userFacingErrorMessage(CausedFailure{fallback, std::nullopt}, fallback, false));
    }
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

// Cancel and a new pull: the new pull waits for the cancelled one to end,
// only its progress shows, and the cancelled end changes nothing.
TEST_F(ModelSheetTest, CancelAndANewPullKeepTheNewPullsProgress)
{
    auto sheet = openSheet();
    sheet->startDownload();
    ASSERT_EQ(preparation.calls.size(), 1u);
    EXPECT_TRUE(sheet->isPulling());
    EXPECT_EQ(sheet->primaryTitle(), u"Downloading…"_qs);
    EXPECT_EQ(sheet->percentText(), QString());
    ASSERT_EQ(downloads.items().size(), 1);
    sheet->cancelDownload();
    EXPECT_FALSE(sheet->isPulling());
    EXPECT_TRUE(preparation.calls[0].token.stop_requested());
    EXPECT_TRUE(downloads.items().isEmpty());

    sheet->select(u"gemma4-e4b-4bit"_qs);
    sheet->startDownload();
    EXPECT_TRUE(sheet->isPulling());
    EXPECT_EQ(preparation.calls.size(), 1u); // waits for the cancelled one
    preparation.calls[0].status(u"late progress of the old pull"_qs);
    drainMainThread();
    EXPECT_EQ(sheet->statusLine(), u"Preparing download…"_qs);
    preparation.finish(0);
    EXPECT_TRUE(sheet->isPulling());
    ASSERT_EQ(preparation.calls.size(), 2u);
    EXPECT_EQ(preparation.calls[1].model, BuiltinModel::gemma4E4B4Bit);
    preparation.calls[1].status(u"Downloading 40%"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(sheet->statusLine() == u"Downloading 40%"_qs));
    EXPECT_EQ(downloads.items().first().note, u"Downloading 40%"_qs);
    // A technical status is replaced while model names are hidden.
    preparation.calls[1].status(u"Loading gemma-4-e4b-it-Q4_K_M.gguf"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(sheet->statusLine() == u"Downloading and verifying local files"_qs));
    sheet->startDownload(); // one pull at a time
    EXPECT_EQ(preparation.calls.size(), 2u);
    preparation.finish(1, std::make_exception_ptr(std::runtime_error("disk full")));
    EXPECT_FALSE(sheet->isPulling());
    EXPECT_EQ(sheet->errorText(), u"Setup could not finish. Check your connection and free disk space, then try again."_qs);
}

// The pull outlives its sheet: a reopened sheet shows it, the download centre
// cancels it, and its success points the controller at the model.
TEST_F(ModelSheetTest, APullOutlivesItsSheetAndItsSuccessAppliesTheModel)
{
    auto sheet = openSheet();
    sheet->select(u"gemma4-e4b-4bit"_qs);
    sheet->startDownload();
    sheet.reset();

    auto reopened = openSheet();
    EXPECT_TRUE(reopened->isPulling());
    EXPECT_EQ(reopened->selectedId(), u"gemma4-e4b-4bit"_qs);
    ASSERT_EQ(downloads.items().size(), 1);
    reopened.reset();

    preparation.finish(0);
    ASSERT_TRUE(jobs.server());
    EXPECT_EQ(jobs.server()->model, u"gemma4-e4b-4bit"_qs);
    EXPECT_EQ(SettingsKeys::builtinLLMModelRaw.read(defaults), u"gemma4-e4b-4bit"_qs);
    EXPECT_EQ(SettingsKeys::askEngineRaw.read(defaults), u"builtin"_qs);
    auto after = openSheet();
    EXPECT_TRUE(after->finished());
    EXPECT_EQ(after->percentText(), u"100%"_qs);
    EXPECT_EQ(after->primaryTitle(), u"Use selected quality"_qs);

    // The download centre's cancel reaches the pull.
    after->startDownload();
    ASSERT_EQ(downloads.items().size(), 1);
    downloads.cancel(downloads.items().first().id);
    EXPECT_FALSE(after->isPulling());
    EXPECT_TRUE(preparation.calls[1].token.stop_requested());
}

} // namespace
} // namespace qm::test
