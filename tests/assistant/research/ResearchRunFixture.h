// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/research/AssistantResearchService.h"
#include "assistant/research/FakeResearchStore.h"
#include "assistant/research/ResearchRunFailure.h"

#include "base/Clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <optional>
#include <utility>
#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace qm::test {

// A service over the fake store on a manual clock, with callbacks that
// record every saved request and every progress report.
class ResearchRunFixture : public ::testing::Test {
protected:
    using Outcome = ResearchOutcome<AssistantResearchService::Result>;
    using Request = AssistantResearchRequest;
    using Kind = AssistantResearchRequest::Kind;

    ResearchRunFixture();

    // A readable source kept by the fake store.
    ResearchSource addSource(const QString& name, const QString& text = QStringLiteral("The river ran on."));
    // A dossier kept by the fake store over the sources.
    ResearchDossier& addDossier(const QString& topic, const std::vector<QUuid>& sourceIDs,
                                ResearchRunStatus status = ResearchRunStatus::ready);
    static Request request(Kind kind, const QString& query, const std::vector<QUuid>& sourceIDs = {});
    static Request countOf(const QString& term, const std::vector<QUuid>& sourceIDs);

    // Starts a run; its outcome lands in `into`.
    void start(const Request& request, std::optional<Outcome>& into,
               std::vector<AssistantAttachmentContext> attachments = {});
    // Runs one request to its end.
    Outcome runToEnd(const Request& request, std::vector<AssistantAttachmentContext> attachments = {});
    static QString failureOf(const Outcome& outcome) { return test::failureOf(outcome); }
    static std::optional<FailureCause> failureCauseOf(const Outcome& outcome) { return test::failureCauseOf(outcome); }
    // Moves the clock and lets the ticks that fell due reach the callbacks.
    void advance(std::chrono::milliseconds by);

    FakeResearchStore store;
    ManualClock clock;
    std::unique_ptr<AssistantResearchService> service;
    std::vector<Request> savedRequests;
    std::vector<std::pair<QString, std::optional<QUuid>>> reports;
    std::stop_source stop;
    std::exception_ptr saveError;
};

} // namespace qm::test
