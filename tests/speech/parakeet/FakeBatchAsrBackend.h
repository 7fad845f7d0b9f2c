// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/parakeet/BatchAsrBackend.h"
#include "speech/parakeet/ParakeetModelBundle.h"

#include <QFileInfo>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qm::test {

// A batch recogniser that runs no model. Its text comes from the sample count
// ("words 3" for 3 samples) unless a test sets a result; it fails or stalls
// where a test asks it to, and records every call in order.
class FakeBatchAsrBackend final : public BatchAsrBackend {
public:
    // One loadModel call. It is recorded before the refusal check, so refused loads are listed
    // too.
    struct Load {
        QString entry; // the model folder's name
        BatchAsrModelConfiguration configuration;
    };
    // Keeps the number of samples and not the samples, so tests can check how the audio was cut
    // but not its content.
    struct Recognition {
        qsizetype sampleCount = 0;
        std::optional<BatchAsrLanguage> language;
        int decoderLayers = 0;
    };

    // --- what the test sets ---
    void failLoadOf(const QString& entry)
    {
        std::lock_guard lock(m_mutex);
        // Compared with the last component of the model folder's path. One name is held at a time,
        // so a later call replaces the earlier one.
        m_failingEntry = entry;
    }
    // The flags live in the backend and are shared by its managers, including those made before
    // the call; once set, this one stays on.
    void failPreparation() { set(m_failPreparation, true); }
    void failRecognition() { set(m_failRecognition, true); }
    void answer(BatchAsrResult result)
    {
        std::lock_guard lock(m_mutex);
        // Returned for every later recognition that does not fail, until another answer replaces
        // it.
        m_answer = std::move(result);
    }
    // Recognitions wait inside the manager until `resume`.
    void stallRecognitions() { set(m_stalled, true); }
    void resume() { set(m_stalled, false); }
    // Blocks until `count` recognitions have started.
    void waitForRecognitions(int count)
    {
        std::unique_lock lock(m_mutex);
        // Counts recognitions since the backend was made, not since this call. They are recorded
        // before they stall, so after stallRecognitions() this returns while they are still held
        // inside the manager.
        m_changed.wait(lock, [&] { return int(m_recognitions.size()) >= count; });
    }

    // --- what the test reads ---
    std::vector<Load> loads() const { return copy(m_loads); }
    // Returns a copy made under the lock, so a test can read it while another thread is still
    // recognising.
    std::vector<Recognition> recognitions() const { return copy(m_recognitions); }
    int preparations() const { return copy(m_preparations); }
    int cleanups() const { return copy(m_cleanups); }
    std::optional<ParakeetModelBundle> preparedBundle() const { return copy(m_bundle); }

    std::shared_ptr<const BatchAsrModel> loadModel(const QString& modelFolder,
                                                   const BatchAsrModelConfiguration& configuration) override
    {
        std::lock_guard lock(m_mutex);
        // For a folder "/models/v1/encoder" the entry is "encoder", the name failLoadOf expects.
        const QString entry = QFileInfo(modelFolder).fileName();
        m_loads.push_back({entry, configuration});
        if (entry == m_failingEntry)
            throw std::runtime_error(("model refused: " + entry).toStdString());
        return std::make_shared<BatchAsrModel>();
    }

    // Managers keep a reference to this backend and no state of their own, so the backend has to
    // outlive them.
    std::shared_ptr<BatchAsrManager> makeManager() override { return std::make_shared<Manager>(*this); }

private:
    class DecoderState final : public BatchAsrDecoderState {
    public:
        explicit DecoderState(int layers) : layers(layers) {}
        const int layers;
    };

    class Manager final : public BatchAsrManager {
    public:
        explicit Manager(FakeBatchAsrBackend& owner) : m_owner(owner) {}
        void prepare(const ParakeetModelBundle& bundle) override { m_owner.prepare(bundle); }
        void cleanup() override { m_owner.countCleanup(); }
        std::unique_ptr<BatchAsrDecoderState> makeDecoderState(int layers) override
        {
            return std::make_unique<DecoderState>(layers);
        }
        BatchAsrResult recognize(std::span<const float> samples, BatchAsrDecoderState& state,
                                 std::optional<BatchAsrLanguage> language) override
        {
            // An unchecked cast: the state has to come from this fake's makeDecoderState. Its
            // layer count is what the recognition records.
            return m_owner.recognize(samples, static_cast<DecoderState&>(state).layers, language);
        }

    private:
        FakeBatchAsrBackend& m_owner;
    };

    void prepare(const ParakeetModelBundle& bundle)
    {
        std::lock_guard lock(m_mutex);
        ++m_preparations;
        // Stored before the failure check, so preparedBundle() also shows a bundle whose
        // preparation failed.
        m_bundle = bundle;
        if (m_failPreparation)
            throw std::runtime_error("manager preparation failed");
    }

    void countCleanup()
    {
        std::lock_guard lock(m_mutex);
        ++m_cleanups;
    }

    BatchAsrResult recognize(std::span<const float> samples, int layers, std::optional<BatchAsrLanguage> language)
    {
        // A unique_lock, because the wait below has to release the mutex; otherwise the test could
        // neither read the records nor resume.
        std::unique_lock lock(m_mutex);
        m_recognitions.push_back({qsizetype(samples.size()), language, layers});
        // Wakes waitForRecognitions, which waits on the same condition variable as the stall.
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_stalled; });
        // Checked after the stall, so a test can still choose a failure or an answer while the
        // recognition is held.
        if (m_failRecognition)
            throw std::runtime_error("recognition failed");
        if (m_answer)
            return *m_answer;
        // Three samples give "  words 3" with a trailing newline. The surrounding whitespace is
        // part of the raw result, so a caller's trimming shows in tests.
        return {u"  words "_qs + QString::number(samples.size()) + u"\n"_qs, 0.9f};
    }

    template <typename T>
    void set(T& field, T value)
    {
        {
            // The inner block releases the mutex before the notification, so a woken thread need
            // not wait for this one to let go.
            std::lock_guard lock(m_mutex);
            field = std::move(value);
        }
        m_changed.notify_all();
    }
    template <typename T>
    T copy(const T& field) const
    {
        std::lock_guard lock(m_mutex);
        return field;
    }

    // Mutable so that the const readers can lock it through copy().
    mutable std::mutex m_mutex;
    // Shared by tests waiting for a start and by stalled recognitions, so notify_all is needed:
    // waking a single thread could pick one whose condition still fails.
    std::condition_variable m_changed;
    QString m_failingEntry;
    bool m_failPreparation = false;
    bool m_failRecognition = false;
    bool m_stalled = false;
    std::optional<BatchAsrResult> m_answer;
    std::vector<Load> m_loads;
    std::vector<Recognition> m_recognitions;
    int m_preparations = 0;
    int m_cleanups = 0;
    std::optional<ParakeetModelBundle> m_bundle;
};

} // namespace qm::test
