// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/ParakeetEngine.h"

#include "base/Json.h"
#include "speech/parakeet/FakeBatchAsrBackend.h"
#include "speech/parakeet/ParakeetError.h"
#include "speech/parakeet/ParakeetTestPack.h"
#include "support/FileReaderTest.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qm {
namespace {

using Configuration = BatchAsrModelConfiguration;

// Checks how the vocabulary file and the four models of a pack are read into a bundle, and which
// error each kind of bad input gives. The vocabulary tests write JSON text to a file in a
// temporary folder and read it back through the engine's loader, comparing the table or the error
// code. The bundle tests lay down a whole pack and use a fake backend that records each load, so
// order, settings and the point of failure can be seen.
class ParakeetModelBundleTest : public test::FileReaderTest<ParakeetError> {
protected:
    // The loaded table is thrown away because the base class is interested only in the error that
    // the reader raises.
    ParakeetModelBundleTest()
        : FileReaderTest(u"parakeet_vocab.json"_qs, [](const QString& path) { ParakeetEngine::loadVocabulary(path); })
    {
    }
};

TEST_F(ParakeetModelBundleTest, MalformedVocabulariesFailWithTheirCodes)
{
    struct Row {
        QByteArray text;
        int code;
    };
    // Code 1 is a wrong shape or a value that is not text, 2 a name that is not a token id, 3 a
    // table with no entries. The id 9223372036854775808 is one more than a signed 64-bit number
    // can hold, so it gives 2 rather than wrapping round.
    const std::vector<Row> rows{
        {"{}", 3},
        {"[]", 1},
        {R"(["a"])", 1},
        {R"({"1": 5})", 1},
        {R"({"1": null})", 1},
        {R"({"1": "a", "2": {}})", 1},
        // A bad value is reported before a bad name.
        {R"({"x": 5})", 1},
        {R"({"-1": "a"})", 2},
        {R"({"99999999999999999999": "a"})", 2},
        {R"({"9223372036854775808": "a"})", 2},
        {R"({" 1": "a"})", 2},
        {R"({"1 ": "a"})", 2},
        {R"({"1.0": "a"})", 2},
        {R"({"+": "a"})", 2},
        {R"({"-": "a"})", 2},
        {R"({"": "a"})", 2},
        {R"({"abc": "a"})", 2},
        {R"({"+-1": "a"})", 2},
        {R"({"0x1": "a"})", 2},
    };
    for (const Row& row : rows)
        EXPECT_EQ(errorCode(row.text), row.code) << row.text.toStdString();
}

TEST_F(ParakeetModelBundleTest, SignedAndZeroPaddedIdsAreAccepted)
{
    // Ids are compared as numbers, so "007" is 7 and "-0" is 0. Spaces in a value belong to the
    // token and are kept, though spaces in a name are refused.
    const ParakeetVocabulary vocabulary = ParakeetEngine::loadVocabulary(write(
        R"({"+5": "five", "007": "seven", "-0": "zero", "9223372036854775807": "last", "12": " spaced "})"));
    const ParakeetVocabulary expected{{5, u"five"_qs}, {7, u"seven"_qs}, {0, u"zero"_qs},
                                      {9223372036854775807LL, u"last"_qs}, {12, u" spaced "_qs}};
    EXPECT_EQ(vocabulary, expected);
}

TEST_F(ParakeetModelBundleTest, TwoNamesForOneIdKeepTheOneReadLast)
{
    // The names are read in the order of their text: "007" before "7".
    for (const QByteArray& text : {QByteArray(R"({"7": "plain", "007": "padded"})"),
                                   QByteArray(R"({"007": "padded", "7": "plain"})")}) {
        const ParakeetVocabulary vocabulary = ParakeetEngine::loadVocabulary(write(text));
        // Both files hold the same two entries in opposite order, so the winner cannot depend on
        // the order in the file.
        EXPECT_EQ(vocabulary, (ParakeetVocabulary{{7, u"plain"_qs}})) << text.toStdString();
    }
}

TEST_F(ParakeetModelBundleTest, UnreadableOrInvalidFilesFailWithTheirOwnErrors)
{
    // Text that is not JSON keeps the parser's own error instead of becoming vocabulary code 1.
    EXPECT_THROW(ParakeetEngine::loadVocabulary(write("{\"1\": ")), json::JsonError);
    // A valid table padded past the limit is refused before it is parsed.
    const QByteArray table = R"({"0": "a"})";
    // The table plus its padding comes to exactly one byte over the limit; trailing spaces leave
    // the JSON valid, so only the size can be at fault.
    const QByteArray padded = table + QByteArray(qsizetype(ParakeetEngine::maximumVocabularyBytes) - table.size() + 1, ' ');
    try {
        ParakeetEngine::loadVocabulary(write(padded));
        FAIL() << "an oversized vocabulary was read";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(u"larger than"_qs)) << error.what();
    }
    // One byte less is exactly the limit, which is still allowed.
    EXPECT_EQ(ParakeetEngine::loadVocabulary(write(padded.chopped(1))).size(), 1);
    try {
        ParakeetEngine::loadVocabulary(folder.filePath(u"missing.json"_qs));
        // FAIL returns from the test by default, so the handlers below see only errors from the
        // loader. The narrower handler stands first, or the general one could take a vocabulary
        // error and hide it.
        FAIL() << "a missing file was read";
    } catch (const ParakeetError&) {
        FAIL() << "a missing file gave a vocabulary error";
    } catch (const std::exception&) {
    }
}

TEST_F(ParakeetModelBundleTest, ErrorsCarryTheirDomainCodeAndMessage)
{
    struct Row {
        ParakeetError error;
        int code;
        QString message;
    };
    const std::vector<Row> rows{
        {ParakeetError::invalidVocabularyFormat(), 1, u"Invalid Parakeet vocabulary format."_qs},
        {ParakeetError::invalidTokenID(), 2, u"Invalid Parakeet vocabulary token ID."_qs},
        {ParakeetError::emptyVocabulary(), 3, u"Parakeet vocabulary is empty."_qs},
    };
    // The domain is a C string, so its text is compared and not its address.
    EXPECT_STREQ(ParakeetError::domain, "Quillmarsh.Parakeet");
    for (const Row& row : rows) {
        EXPECT_EQ(row.error.code(), row.code);
        EXPECT_EQ(row.error.message(), row.message);
        // The description shown to users must be the bare message, with no domain or code added.
        EXPECT_EQ(row.error.localizedDescription(), row.message);
    }
}

TEST_F(ParakeetModelBundleTest, TheBundleLoadsTheModelsInOrderWithTheirConfigurations)
{
    test::ParakeetTestPack{}.writeInto(folder.path());
    test::FakeBatchAsrBackend backend;
    const ParakeetModelBundle bundle = ParakeetEngine::loadModelBundle(folder.path(), backend, ParakeetPackLayout::compiled());

    const auto loads = backend.loads();
    // Stops the test on a wrong count, because the loop below indexes both lists together.
    ASSERT_EQ(loads.size(), 4u);
    // The order is part of the check. Only the preprocessor is kept on the CPU, and it alone has
    // its second setting false.
    const std::vector<std::pair<QString, Configuration>> expected{
        {u"Preprocessor.mlmodelc"_qs, {Configuration::ComputeUnits::cpuOnly, false}},
        {u"Encoder.mlmodelc"_qs, {Configuration::ComputeUnits::cpuAndNeuralEngine, true}},
        {u"Decoder.mlmodelc"_qs, {Configuration::ComputeUnits::cpuAndNeuralEngine, true}},
        {u"JointDecisionv3.mlmodelc"_qs, {Configuration::ComputeUnits::cpuAndNeuralEngine, true}},
    };
    for (std::size_t i = 0; i < loads.size(); ++i) {
        EXPECT_EQ(loads[i].entry, expected[i].first);
        EXPECT_EQ(loads[i].configuration, expected[i].second);
    }
    // Pins the number behind the name, which a reordering of the enum would change without
    // breaking the comparisons above.
    EXPECT_EQ(int(Configuration::ComputeUnits::cpuAndNeuralEngine), 3);
    EXPECT_TRUE(bundle.encoder && bundle.preprocessor && bundle.decoder && bundle.joint);
    // Guards against one loaded model being put into two places of the bundle.
    EXPECT_NE(bundle.encoder, bundle.decoder);
    // This layout has no such model, so the pointer stays null and code using the bundle must
    // allow for that.
    EXPECT_EQ(bundle.ctcHead, nullptr);
    EXPECT_EQ(bundle.configuration, Configuration::neuralEngine());
    EXPECT_EQ(bundle.version, 3);
    EXPECT_EQ(bundle.vocabulary.value(1), u"▁hello"_qs);
}

TEST_F(ParakeetModelBundleTest, TheFirstFailureEndsTheLoad)
{
    // A refused joint model ends the load before the (broken) vocabulary is read.
    test::ParakeetTestPack pack;
    // Serves as a trap: if the vocabulary were read before the joint model, its error for an empty
    // table would arrive instead of the backend's.
    pack.files[u"parakeet_vocab.json"_qs] = "{}";
    pack.writeInto(folder.path());
    test::FakeBatchAsrBackend refusing;
    refusing.failLoadOf(u"JointDecisionv3.mlmodelc"_qs);
    try {
        ParakeetEngine::loadModelBundle(folder.path(), refusing, ParakeetPackLayout::compiled());
        FAIL() << "the load went on";
    } catch (const ParakeetError&) {
        // A vocabulary error must be caught before the general runtime error, so that the two
        // causes are told apart.
        FAIL() << "the vocabulary was read";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "model refused: JointDecisionv3.mlmodelc");
    }
    // The refused load is counted too: three models loaded and the fourth was tried.
    EXPECT_EQ(refusing.loads().size(), 4u);

    // A missing vocabulary fails after all four models loaded.
    QFile::remove(folder.filePath(u"parakeet_vocab.json"_qs));
    // A new backend is needed, since the first one goes on refusing the joint model.
    test::FakeBatchAsrBackend backend;
    EXPECT_THROW(ParakeetEngine::loadModelBundle(folder.path(), backend, ParakeetPackLayout::compiled()), std::runtime_error);
    EXPECT_EQ(backend.loads().size(), 4u);
}

} // namespace
} // namespace qm
