// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's client, clock and machine probe are the ones installed: one
// left out is a wiring fault named where the engine first needs it, never the
// process's own in its place.
#include "translation/engine/EngineServices.h"
#include "translation/engine/PieceTranslator.h"
#include "translation/engine/RouteAndWarmUp.h"
#include "translation/engine/TokenBudgets.h"

#include "platform/http/HttpClient.h"
#include "support/OnWorker.h"
#include "support/WiringFault.h"
#include "translation/FakeEngine.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace TranslationEngine;

// An Ollama server nobody listens on: the fault comes before any request.
Server unreachableOllama()
{
    Server server;
    server.kind = Server::Kind::ollama;
    server.baseURL = QUrl(u"http://127.0.0.1:9"_qs);
    server.model = u"m"_qs;
    return server;
}

TEST(EngineServicesTest, AClientClockOrProbeLeftOutIsAWiringFaultNamedWhereItIsNeeded)
{
    const struct {
        const char* missing;
        void (*leaveOut)(EngineServices&);
        std::function<void()> use;
    } cases[] = {
        {"machine probe", [](EngineServices& s) { s.resources = nullptr; },
         [] { bookNumCtx(builtInServer({})); }},
        {"clock", [](EngineServices& s) { s.clock = nullptr; },
         [] { translatePiece(PieceRequest{u"Hallo"_qs, u"de"_qs, u"en"_qs, builtInServer({})}, 0, {}); }},
        // A warm-up swallows its own failures, not a missing client.
        {"HTTP client", [](EngineServices& s) { s.http = nullptr; },
         [] { test::onWorker([] { return warmUp(unreachableOllama(), 8192, {}); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.missing);
        test::FakeEngine engine;
        HttpClient client;
        EngineServices services = engine.services();
        services.http = &client;
        c.leaveOut(services);
        const ScopedEngineServices scope(services);
        EXPECT_EQ(test::wiringFaultOf(c.use), std::string("The translation engine was made without its ") + c.missing);
        EXPECT_TRUE(engine.recorded().empty()) << "nothing was asked of the model";
    }
}

} // namespace
} // namespace qm
