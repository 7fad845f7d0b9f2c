// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/onnx/OnnxRuntimeError.h"
#include "platform/onnx/OnnxSession.h"
#include "speech/support/TestGraph.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <thread>

namespace qm {
namespace {

using test::TestGraph;

template <typename T>
std::vector<T> valuesOf(const QByteArray& bytes)
{
    std::vector<T> values(std::size_t(bytes.size()) / sizeof(T));
    std::memcpy(values.data(), bytes.constData(), values.size() * sizeof(T));
    return values;
}

// doubled = x + x (float), scaled = x * w (w held in the graph), length = n (int64).
TestGraph arithmeticGraph()
{
    TestGraph graph;
    graph.addInput("x", TestGraph::Type::float32, {1, 3});
    graph.addInput("n", TestGraph::Type::int64, {1});
    graph.addFloatInitializer("w", {1, 3}, {2.0f, -1.0f, 0.5f});
    graph.addNode("Add", {"x", "x"}, {"doubled"});
    graph.addNode("Mul", {"x", "w"}, {"scaled"});
    graph.addNode("Identity", {"n"}, {"length"});
    graph.addOutput("doubled", TestGraph::Type::float32, {1, 3});
    graph.addOutput("scaled", TestGraph::Type::float32, {1, 3});
    graph.addOutput("length", TestGraph::Type::int64, {1});
    return graph;
}

std::vector<OnnxInput> arithmeticInputs()
{
    const std::vector<float> x{1.5f, 2.0f, -4.0f};
    const std::vector<std::int64_t> n{123456789012LL};
    return {OnnxInput::floats("x", {1, 3}, x), OnnxInput::int64s("n", {1}, n)};
}

TEST(OnnxSession, AnOutputKeptAsATensorCarriesItsTypeAndShapeToTheNextRun)
{
    auto session = OnnxSession::fromBytes(arithmeticGraph().serialized());
    const OnnxInput doubled = session->runToTensor(arithmeticInputs(), "doubled");
    EXPECT_EQ(doubled.type, OnnxInput::ElementType::float32);
    EXPECT_EQ(doubled.shape, (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(valuesOf<float>(doubled.bytes), (std::vector<float>{3.0f, 4.0f, -8.0f}));
    const OnnxInput length = session->runToTensor(arithmeticInputs(), "length");
    EXPECT_EQ(length.type, OnnxInput::ElementType::int64);
    EXPECT_EQ(length.shape, (std::vector<std::int64_t>{1}));

    OnnxInput fedBack = doubled;
    fedBack.name = "x";
    EXPECT_EQ(valuesOf<float>(session->run({fedBack, arithmeticInputs()[1]}, "doubled")),
              (std::vector<float>{6.0f, 8.0f, -16.0f}));
}

TEST(OnnxSession, RunsAGraphFromBytesAndReturnsTheNamedOutputOnly)
{
    auto session = OnnxSession::fromBytes(arithmeticGraph().serialized());
    EXPECT_EQ(session->outputNames(), (std::vector<std::string>{"doubled", "scaled", "length"}));

    EXPECT_EQ(valuesOf<float>(session->run(arithmeticInputs(), "doubled")), (std::vector<float>{3.0f, 4.0f, -8.0f}));
    EXPECT_EQ(valuesOf<float>(session->run(arithmeticInputs(), "scaled")), (std::vector<float>{3.0f, -2.0f, -2.0f}));
    EXPECT_EQ(valuesOf<std::int64_t>(session->run(arithmeticInputs(), "length")),
              (std::vector<std::int64_t>{123456789012LL}));
}

TEST(OnnxSession, ReadsWeightsKeptBesideTheModelFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Two leading floats that the graph must skip, then the weights it reads.
    const std::vector<float> data{99.0f, 99.0f, 10.0f, 20.0f, 30.0f};
    QFile weights(folder.filePath("model.onnx.data"));
    ASSERT_TRUE(weights.open(QIODevice::WriteOnly));
    weights.write(reinterpret_cast<const char*>(data.data()), qsizetype(data.size() * sizeof(float)));
    weights.close();

    TestGraph graph;
    graph.addInput("x", TestGraph::Type::float32, {3});
    graph.addExternalFloatInitializer("w", {3}, "model.onnx.data", 2 * sizeof(float), 3 * sizeof(float));
    graph.addNode("Mul", {"x", "w"}, {"y"});
    graph.addOutput("y", TestGraph::Type::float32, {3});
    graph.writeTo(folder.filePath("model.onnx"));

    auto session = OnnxSession::fromFile(folder.filePath("model.onnx"));
    const std::vector<float> x{1.0f, 0.5f, -2.0f};
    EXPECT_EQ(valuesOf<float>(session->run({OnnxInput::floats("x", {3}, x)}, "y")),
              (std::vector<float>{10.0f, 10.0f, -60.0f}));

    // Without its data file the same model cannot load.
    ASSERT_TRUE(QFile::remove(folder.filePath("model.onnx.data")));
    EXPECT_THROW(OnnxSession::fromFile(folder.filePath("model.onnx")), OnnxRuntimeError);
}

// The threads of this process, as the kernel lists them.
int processThreads()
{
    return int(QDir(u"/proc/self/task"_qs).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The worker threads a session made with these options starts: it starts
// them as it is made and keeps them for its life, the caller's thread taking
// one share of each run. Each session is kept, so no worker that ends can
// make the count fall while it is taken.
TEST(OnnxSession, StartsTheIntraOpThreadsItIsGivenAndTheRuntimesDefaultForNone)
{
    const QByteArray model = arithmeticGraph().serialized();
    // The first session also makes the runtime's environment, which starts
    // a thread of its own.
    std::vector<std::unique_ptr<OnnxSession>> kept;
    kept.push_back(OnnxSession::fromBytes(model, {.intraOpThreads = 1}));
    const auto workersOf = [&](const OnnxSessionOptions& options) {
        const int before = processThreads();
        kept.push_back(OnnxSession::fromBytes(model, options));
        const int started = processThreads() - before;
        // Runs still take the graph on the threads it was given.
        EXPECT_EQ(valuesOf<float>(kept.back()->run(arithmeticInputs(), "doubled")),
                  (std::vector<float>{3.0f, 4.0f, -8.0f}));
        return started;
    };
    using IdleWorkers = OnnxSessionOptions::IdleWorkers;
    for (const IdleWorkers idle : {IdleWorkers::spin, IdleWorkers::sleep}) {
        for (const int threads : {1, 2, 3, 5})
            EXPECT_EQ(workersOf({idle, threads}), threads - 1) << threads << " threads";
    }
    // None given: the runtime's own count, one thread per physical core,
    // which is more than one thread wherever the machine has four logical
    // processors (at most two share a core). A count below one is none.
    const int byDefault = workersOf({});
    EXPECT_EQ(workersOf({IdleWorkers::spin, -1}), byDefault);
    if (std::thread::hardware_concurrency() >= 4) {
        EXPECT_GT(byDefault, 0);
    }
}

TEST(OnnxSession, RuntimeFailuresBecomeOurErrors)
{
    EXPECT_THROW(OnnxSession::fromBytes("not a model"), OnnxRuntimeError);
    EXPECT_THROW(OnnxSession::fromFile(QDir::temp().filePath("no-such-model.onnx")), OnnxRuntimeError);

    auto session = OnnxSession::fromBytes(arithmeticGraph().serialized());
    const std::vector<float> tooShort{1.0f, 2.0f};
    const std::vector<std::int64_t> n{1};
    const std::vector<float> x{1.0f, 2.0f, 3.0f};

    struct Case {
        const char* what;
        std::vector<OnnxInput> inputs;
        std::string output;
    };
    const std::vector<Case> cases{
        {"unknown output", arithmeticInputs(), "log_probs"},
        {"missing input", {OnnxInput::floats("x", {1, 3}, x)}, "doubled"},
        {"wrong shape", {OnnxInput::floats("x", {1, 2}, tooShort), OnnxInput::int64s("n", {1}, n)}, "doubled"},
        {"bytes that do not fill the shape", {OnnxInput::floats("x", {1, 3}, tooShort), OnnxInput::int64s("n", {1}, n)},
         "doubled"},
        {"wrong element type", {OnnxInput::floats("x", {1, 3}, x), OnnxInput::floats("n", {1}, std::vector<float>{1})},
         "length"},
    };
    for (const Case& c : cases) {
        try {
            session->run(c.inputs, c.output);
            ADD_FAILURE() << c.what << " ran";
        } catch (const OnnxRuntimeError& error) {
            EXPECT_FALSE(error.message().isEmpty()) << c.what;
        }
    }
    // The session stays usable after a failed run.
    EXPECT_EQ(valuesOf<float>(session->run(arithmeticInputs(), "doubled")), (std::vector<float>{3.0f, 4.0f, -8.0f}));
}

} // namespace
} // namespace qm
