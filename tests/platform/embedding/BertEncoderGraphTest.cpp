// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/BertEncoderGraph.h"
#include "platform/embedding/SafetensorsIndex.h"
#include "platform/embedding/TinyBert.h"
#include "platform/onnx/OnnxSession.h"
#include "speech/support/TestGraph.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace qm {
namespace {

using test::TinyBert;

// A folder holding the tiny encoder's weights and description.
struct Published {
    // Declared before the two paths because they are initialised from it, in member order.
    // QTemporaryDir deletes the folder when this object goes, so a session that reads its weights
    // from here has to be used while the object lives.
    QTemporaryDir folder;
    TinyBert bert;
    QString weights = folder.filePath(u"model.safetensors"_qs);
    QString configuration = folder.filePath(u"config.json"_qs);

    // Only config.json follows `described`; `bert` and its weights stay the default ones. A test
    // can thus describe the same weights as another kind of model and still compute its reference
    // from `bert`.
    explicit Published(const QJsonObject& described = TinyBert().configuration(), const std::string& type = "F32")
    {
        test::TestGraph::writeBytes(weights, bert.safetensors(type));
        test::TestGraph::writeBytes(configuration, QJsonDocument(described).toJson());
    }

    // The built graph in a session that reads the weights from their folder.
    std::unique_ptr<OnnxSession> session() const
    {
        QString failure;
        const auto graph = BertEncoderGraph::fromPublished(weights, configuration, &failure);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function must
        // return one. A failure therefore yields null, which the callers check with ASSERT_TRUE
        // before they run anything.
        EXPECT_TRUE(graph) << failure.toStdString();
        return graph ? OnnxSession::fromBytes(*graph, folder.path()) : nullptr;
    }
};

// Runs a single row and returns its output flat, token after token: element i of token t is at t *
// width + i, so four ids give 4 * width floats.
std::vector<float> run(OnnxSession& session, const std::vector<std::int64_t>& ids, const std::vector<std::int64_t>& mask)
{
    const std::vector<std::int64_t> shape{1, std::int64_t(ids.size())};
    const OnnxInput output = session.runToTensor(
        {OnnxInput::integers("input_ids", OnnxInput::ElementType::int64, shape, ids),
         OnnxInput::integers("attention_mask", OnnxInput::ElementType::int64, shape, mask)},
        "last_hidden_state");
    EXPECT_EQ(output.shape, (std::vector<std::int64_t>{1, std::int64_t(ids.size()), TinyBert::width}));
    std::vector<float> values(std::size_t(output.bytes.size()) / sizeof(float));
    // The output comes as raw bytes, so the floats are copied out rather than read through a cast
    // pointer, which would depend on alignment.
    std::memcpy(values.data(), output.bytes.constData(), values.size() * sizeof(float));
    return values;
}

TEST(BertEncoderGraph, ComputesTheEncoderFromItsPublishedWeights)
{
    Published published;
    // The weights stay where they are: the graph holds only their places.
    const auto graph = BertEncoderGraph::fromPublished(published.weights, published.configuration);
    ASSERT_TRUE(graph);
    EXPECT_LT(graph->size(), 64 * 1024);
    const auto session = published.session();
    ASSERT_TRUE(session);
    struct Case {
        std::vector<std::int64_t> ids, mask;
        std::size_t compared; // the leading tokens whose rows are compared
    };
    const Case cases[] = {
        {{0, 4, 5, 2}, {1, 1, 1, 1}, 4},
        {{0, 6}, {1, 1}, 2},
        {{0, 3, 3, 3, 3, 3, 3, 2}, {1, 1, 1, 1, 1, 1, 1, 1}, 8}, // every position
        {{0, 4, 2, 1, 1}, {1, 1, 1, 0, 0}, 3},                   // padded: the padding is no key
    };
    for (const Case& c : cases) {
        const std::vector<float> actual = run(*session, c.ids, c.mask);
        // The reference is indexed by token and then by element, while the graph's output is flat,
        // hence the two ways of indexing below.
        const auto expected = published.bert.hiddenStates(c.ids, c.mask);
        // The padded case stops after tokens 0 to 2. Its tokens 3 and 4 are masked, so what the
        // graph gives for them is not checked, only that they leave the real tokens unchanged.
        for (std::size_t t = 0; t < c.compared; ++t)
            for (int i = 0; i < TinyBert::width; ++i)
                EXPECT_NEAR(actual[t * TinyBert::width + std::size_t(i)], expected[t][std::size_t(i)], 1e-4)
                    << "token " << t << " element " << i << " of " << c.ids.size();
    }
}

TEST(BertEncoderGraph, ComputesEachRowOfAPaddedBatchAsTheRowAlone)
{
    // Rows of one to six tokens (XLM-R's limit here) in one run, each padded
    // at its end: every row's real tokens come out as they do for the row
    // alone, for BERT and for XLM-R's shifted positions.
    QJsonObject xlmr = TinyBert().configuration();
    xlmr[u"model_type"_qs] = u"xlm-roberta"_qs;
    // Positions now start at 1 + 1 = 2. Of the eight positions of the table six are left, which is
    // why the longest row below has six tokens.
    xlmr[u"pad_token_id"_qs] = 1;
    // The longest row must come first: its length is taken as the width of the whole batch, and a
    // longer row further down would write into its neighbour's places.
    const std::vector<std::vector<std::int64_t>> rows{{0, 4, 5, 3, 6, 2}, {0, 2}, {4}, {0, 6, 3, 2}};
    for (const QJsonObject& described : {TinyBert().configuration(), xlmr}) {
        Published published(described);
        const auto session = published.session();
        ASSERT_TRUE(session);
        const std::size_t tokens = rows.front().size();
        // Padding gets id 0, which also opens three of the rows, so only the mask tells padding
        // from a real token. Token t of row r lies at r * tokens + t: the single token of row 2
        // goes to 2 * 6 + 0 = 12.
        std::vector<std::int64_t> ids(rows.size() * tokens, 0), mask(rows.size() * tokens, 0);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t t = 0; t < rows[r].size(); ++t) {
                ids[r * tokens + t] = rows[r][t];
                mask[r * tokens + t] = 1;
            }
        const std::vector<std::int64_t> shape{std::int64_t(rows.size()), std::int64_t(tokens)};
        const OnnxInput output = session->runToTensor(
            {OnnxInput::integers("input_ids", OnnxInput::ElementType::int64, shape, ids),
             OnnxInput::integers("attention_mask", OnnxInput::ElementType::int64, shape, mask)},
            "last_hidden_state");
        // Stops the test here on another shape, because the comparison below works out its offsets
        // from these sizes.
        ASSERT_EQ(output.shape, (std::vector<std::int64_t>{shape[0], shape[1], TinyBert::width}));
        std::vector<float> batched(std::size_t(output.bytes.size()) / sizeof(float));
        std::memcpy(batched.data(), output.bytes.constData(), batched.size() * sizeof(float));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // The same session takes the row without padding, so both results come from one graph
            // and only the batching differs. `alone` ends with the row's real tokens, which keeps
            // padding out of the comparison: for row 1 it covers 2 * width values, starting at 1 *
            // 6 * width in the batch.
            const std::vector<float> alone = run(*session, rows[r], std::vector<std::int64_t>(rows[r].size(), 1));
            for (std::size_t i = 0; i < alone.size(); ++i)
                EXPECT_NEAR(batched[r * tokens * TinyBert::width + i], alone[i], 1e-5)
                    << described.value(u"model_type"_qs).toString().toStdString() << " row " << r << " value " << i;
        }
    }
}

TEST(BertEncoderGraph, CountsXlmRobertaPositionsFromPastThePaddingId)
{
    // The same weights described as XLM-R, whose first token sits at position
    // pad_token_id + 1: the output is BERT's with the positions shifted.
    QJsonObject described = TinyBert().configuration();
    described[u"model_type"_qs] = u"xlm-roberta"_qs;
    described[u"pad_token_id"_qs] = 1;
    Published published(described);
    const auto session = published.session();
    ASSERT_TRUE(session);
    // Shifting the position table by two rows makes BERT's reference XLM-R's.
    TinyBert shifted = published.bert;
    auto& table = shifted.weights["embeddings.position_embeddings.weight"].values;
    // Token 0 of the reference now reads what was row 2 of the table, as XLM-R does with
    // pad_token_id 1. This changes a copy, used only to compute the reference; the weights file
    // that the session reads keeps the whole table.
    table.erase(table.begin(), table.begin() + 2 * TinyBert::width);
    // Four tokens take rows 2 to 5 of the original table, well inside its eight rows.
    const std::vector<std::int64_t> ids{0, 4, 5, 2};
    const std::vector<float> actual = run(*session, ids, {1, 1, 1, 1});
    const auto expected = shifted.hiddenStates(ids, {1, 1, 1, 1});
    for (std::size_t t = 0; t < ids.size(); ++t)
        for (int i = 0; i < TinyBert::width; ++i)
            EXPECT_NEAR(actual[t * TinyBert::width + std::size_t(i)], expected[t][std::size_t(i)], 1e-4);
}

TEST(BertEncoderGraph, RefusesWeightsOrDescriptionsItDoesNotBuild)
{
    struct Case {
        const char* what;
        QJsonObject described;
        std::string type = "F32";
        // Alters the weights after the default ones are written; left empty by the cases that
        // differ only in their description or number type. Together with the default type it lets
        // each case name just the thing that is wrong with it.
        std::function<void(TinyBert&)> change = {};
    };
    QJsonObject roberta = TinyBert().configuration();
    roberta[u"model_type"_qs] = u"roberta"_qs;
    QJsonObject relu = TinyBert().configuration();
    relu[u"hidden_act"_qs] = u"relu"_qs;
    QJsonObject uneven = TinyBert().configuration();
    uneven[u"num_attention_heads"_qs] = 3;
    QJsonObject relative = TinyBert().configuration();
    relative[u"position_embedding_type"_qs] = u"relative_key"_qs;
    const Case cases[] = {
        {"another architecture", roberta},
        {"another activation", relu},
        {"heads that do not divide the width", uneven},
        {"relative positions", relative},
        {"half-precision weights", TinyBert().configuration(), "F16"},
        {"a weight missing", TinyBert().configuration(), "F32",
         [](TinyBert& bert) { bert.weights.erase("encoder.layer.1.output.dense.bias"); }},
        {"a weight of another shape", TinyBert().configuration(), "F32",
         [](TinyBert& bert) {
             auto& weight = bert.weights["encoder.layer.0.intermediate.dense.weight"];
             // Swapping the two sizes keeps their product, so the data still fill the declared
             // shape and the file stays well formed. Only a check of the shape itself can refuse
             // it.
             weight.shape = {TinyBert::width, TinyBert::inner};
         }},
    };
    for (const Case& c : cases) {
        Published published(c.described, c.type);
        if (c.change) {
            c.change(published.bert);
            // The constructor has already written the unaltered weights, so they must be written
            // again for the change to reach the file.
            test::TestGraph::writeBytes(published.weights, published.bert.safetensors(c.type));
        }
        // A fresh string for each case, so text found in it afterwards can only come from this
        // call.
        QString failure;
        EXPECT_FALSE(BertEncoderGraph::fromPublished(published.weights, published.configuration, &failure)) << c.what;
        EXPECT_FALSE(failure.isEmpty()) << c.what;
    }
    Published published;
    // The description is absent here and no failure string is passed, so the refusal must also
    // work without a place for its reason.
    EXPECT_FALSE(BertEncoderGraph::fromPublished(published.weights, published.folder.filePath(u"absent.json"_qs)));
}

TEST(SafetensorsIndex, ReadsTheTableOfContentsAndRefusesDamagedFiles)
{
    Published published;
    const auto index = SafetensorsIndex::read(published.weights);
    ASSERT_TRUE(index);
    // find gives a pointer that is null for an unknown name, as the lookup of "missing" below
    // relies on.
    const auto* word = index->find("embeddings.word_embeddings.weight");
    ASSERT_TRUE(word);
    EXPECT_EQ(word->type, "F32");
    EXPECT_EQ(word->shape, (std::vector<std::int64_t>{TinyBert::vocabulary, TinyBert::width}));
    // The length counts bytes: an F32 element takes four.
    EXPECT_EQ(word->length, TinyBert::vocabulary * TinyBert::width * 4);
    EXPECT_FALSE(index->find("missing"));

    const QByteArray sound = published.bert.safetensors();
    QByteArray hugeHeader = sound;
    // A safetensors file opens with the length of its header as eight little-endian bytes. Byte 7
    // is the highest of them, so 0x7f there claims a header of about 9 * 10^18 bytes, which still
    // is a positive number when read as signed.
    hugeHeader[7] = char(0x7f);
    QByteArray notJson = sound;
    // The JSON header starts at byte 8, right after its length. Overwriting two bytes breaks the
    // JSON while the length and the file's size stay right.
    notJson[8] = '[';
    notJson[9] = '!';
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Each case breaks one step of reading: six bytes are too few for the eight of the length, and
    // dropping the last four bytes leaves the header whole while the tensor data end one float too
    // early.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than its header length", sound.left(6)},
        {"a header longer than the file", hugeHeader},
        {"a header that is not JSON", notJson},
        {"tensors cut off at the end", sound.left(sound.size() - 4)},
    };
    for (const Case& c : cases) {
        test::TestGraph::writeBytes(published.weights, c.bytes);
        QString failure;
        EXPECT_FALSE(SafetensorsIndex::read(published.weights, &failure)) << c.what;
        EXPECT_FALSE(failure.isEmpty()) << c.what;
    }
    EXPECT_FALSE(SafetensorsIndex::read(published.folder.filePath(u"absent"_qs)));
}

} // namespace
} // namespace qm
