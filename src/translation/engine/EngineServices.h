// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/BuiltinModel.h"
#include "llm/ChatRequest.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <stop_token>

namespace qm {
class Clock;
class HttpClient;
class SystemResourceProbe;
} // namespace qm

namespace qm::TranslationEngine {

// What the engine works with beyond its arguments: the in-process model (its
// two calls run on the main thread), the HTTP client, the clock of every pause
// and throttle, and the machine probe. The application installs the real ones
// at start-up; a test installs its fakes for its scope. The engine asks for
// the client, clock and probe only through the required* calls, so services
// installed without one are a wiring fault named in the error.
struct EngineServices {
    std::function<QFuture<QString>(ChatRequest, std::stop_token)> generate;
    std::function<QFuture<void>(BuiltinModel, std::function<void(const QString&)>)> ensureLoaded;
    const HttpClient* http = nullptr;
    Clock* clock = nullptr;
    // The machine's thermal, power and memory figures.
    const SystemResourceProbe* resources = nullptr;
    // The largest context the in-process engine holds.
    int builtInContextLimit = 32768;

    Clock& requiredClock() const;
    const HttpClient& requiredHttp() const;
    const SystemResourceProbe& requiredResources() const;

    // The services installed now (a copy; any thread).
    static EngineServices current();
    static void install(EngineServices services);
};

// Installs services for a scope and puts the earlier ones back at its end.
class ScopedEngineServices {
public:
    explicit ScopedEngineServices(EngineServices services);
    ~ScopedEngineServices();
    ScopedEngineServices(const ScopedEngineServices&) = delete;
    ScopedEngineServices& operator=(const ScopedEngineServices&) = delete;

private:
    EngineServices m_previous;
};

} // namespace qm::TranslationEngine
