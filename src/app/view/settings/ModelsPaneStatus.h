// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ModelsPaneContext.h"

#include <QObject>

#include <functional>
#include <memory>
#include <stop_token>

namespace qm {

class ModelsPaneReadings;

// The models pane's readiness flags that nothing observable publishes (files
// on disk, the speech server, the streaming engine, the regional packs), and
// the refreshes that read them. A refresh only reads: it changes no setting,
// no engine and no server. Its blocking reads run on a worker and the flags
// are written back on the main thread; when several refreshes overlap the
// last to finish wins. Without readings every flag stays false. Main thread.
class ModelsPaneStatus final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool speechRuntimeReady READ speechRuntimeReady NOTIFY changed)
    Q_PROPERTY(bool recognitionPackDownloaded READ recognitionPackDownloaded NOTIFY changed)
    Q_PROPERTY(bool voicePackDownloaded READ voicePackDownloaded NOTIFY changed)
    Q_PROPERTY(bool serverRecognitionReady READ serverRecognitionReady NOTIFY changed)
    Q_PROPERTY(bool serverVoiceReady READ serverVoiceReady NOTIFY changed)
    Q_PROPERTY(bool streamingEngineReady READ streamingEngineReady NOTIFY changed)
    Q_PROPERTY(bool compactRegionalPackReady READ compactRegionalPackReady NOTIFY changed)
    Q_PROPERTY(bool largeRegionalPackReady READ largeRegionalPackReady NOTIFY changed)

public:
    // Starts the first streaming-engine check at once (on a worker).
    ModelsPaneStatus(const ModelsPaneContext& context, QObject* parent = nullptr);
    ~ModelsPaneStatus() override;

    bool speechRuntimeReady() const { return m_speechRuntimeReady; }
    bool recognitionPackDownloaded() const { return m_recognitionPackDownloaded; }
    bool voicePackDownloaded() const { return m_voicePackDownloaded; }
    bool serverRecognitionReady() const { return m_serverRecognitionReady; }
    bool serverVoiceReady() const { return m_serverVoiceReady; }
    bool streamingEngineReady() const { return m_streamingEngineReady; }
    bool compactRegionalPackReady() const { return m_compactRegionalPackReady; }
    bool largeRegionalPackReady() const { return m_largeRegionalPackReady; }

    // The speech server's files and, only while "speech.qwen.enabled" is on,
    // its own readiness report; with it off both readiness flags are false
    // and the server is not asked.
    void refreshSpeechServer(std::function<void()> done = {});
    // Loaded models first, then the last verified scan, then the files.
    void refreshStreamingEngine(std::function<void()> done = {});
    void refreshRegionalPacks(std::function<void()> done = {});

    // `then` runs on the main thread once the setup controller is not
    // scanning (at once when it is not), unless `stop` is requested first.
    void whenNotScanning(std::function<void()> then, std::stop_token stop = {});
    // What the pane does when it comes on screen: a scan when this computer
    // was never measured, followed by the streaming-engine refresh, and the
    // speech-server refresh. Stopping `stop` drops the follow-ups; a scan
    // that started goes on (other screens share it).
    void refreshOnShow(std::stop_token stop);
    // The "Rescan" action: a new scan (none while one or an install runs),
    // the streaming-engine refresh, then a new refresh tick.
    void rescanAndRefresh();

signals:
    void changed();

private:
    // Runs `read` on a worker and hands its result to `apply` on the main
    // thread, unless this object is gone by then.
    template <typename Result>
    void readThenApply(std::function<Result()> read, std::function<void(ModelsPaneStatus&, Result)> apply);
    void setFlag(bool ModelsPaneStatus::*flag, bool value);

    ModelsPaneContext m_context;
    bool m_speechRuntimeReady = false;
    bool m_recognitionPackDownloaded = false;
    bool m_voicePackDownloaded = false;
    bool m_serverRecognitionReady = false;
    bool m_serverVoiceReady = false;
    bool m_streamingEngineReady = false;
    bool m_compactRegionalPackReady = false;
    bool m_largeRegionalPackReady = false;
};

} // namespace qm
