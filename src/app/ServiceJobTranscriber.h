// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/view/mainwindow/JobTranscriber.h"

namespace qm {

class TranscriptionService;

// The window's jobs run by the transcription service: no title, library
// folder or video description of their own, and the saved transcript
// published so the window can open it.
class ServiceJobTranscriber final : public JobTranscriber {
public:
    // `service` outlives every job started through this object.
    explicit ServiceJobTranscriber(TranscriptionService& service) : m_service(service) {}

    bool transcribeMedia(const QString& mediaPath, std::stop_token token) override;
    bool transcribeLink(const QString& link, std::stop_token token) override;
    void exportSRT(const QString& mediaPath) override;

private:
    TranscriptionService& m_service;
};

} // namespace qm
