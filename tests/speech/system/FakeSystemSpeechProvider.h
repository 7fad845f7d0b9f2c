// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "speech/system/SystemSpeechAssetRequest.h"
#include "speech/system/SystemSpeechProvider.h"
#include "speech/system/SystemSpeechRecognition.h"

#include <QMap>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace qm::test {

// A recogniser whose locales, model downloads and results the test scripts.
// A download blocks until the test ends it or its token is stopped.
class FakeSystemSpeechProvider final : public SystemSpeechProvider {
public:
    // The one download the fake runs for a locale, shared by every request.
    class Download {
    public:
        std::atomic<double> fraction{0};
        std::atomic<int> started{0};
        std::atomic<int> stopped{0};
        // Thrown when the token stops the download; the cancellation error if null.
        std::exception_ptr errorOnStop;

        void succeed() { end(nullptr); }
        void fail(std::exception_ptr error) { end(std::move(error)); }

        void run(std::stop_token token)
        {
            ++started;
            std::unique_lock lock(m_mutex);
            if (!m_changed.wait(lock, token, [this] { return m_ended; })) {
                ++stopped;
                if (errorOnStop)
                    std::rethrow_exception(errorOnStop);
                throw CancellationError();
            }
            if (m_error)
                std::rethrow_exception(m_error);
        }

    private:
        void end(std::exception_ptr error)
        {
            {
                std::lock_guard lock(m_mutex);
                m_ended = true;
                m_error = std::move(error);
            }
            m_changed.notify_all();
        }

        std::mutex m_mutex;
        std::condition_variable_any m_changed;
        bool m_ended = false;
        std::exception_ptr m_error;
    };

    QMap<QString, QString> locales{{u"en"_qs, u"en_US"_qs}, {u"en_US"_qs, u"en_US"_qs}};
    // Locales whose model is missing; a request is made for them.
    QMap<QString, std::shared_ptr<Download>> downloads;
    std::exception_ptr inventoryError;
    std::vector<SystemSpeechResult> results;
    std::exception_ptr recognitionError;
    // Called as a recognition starts, on its thread.
    std::function<void()> duringRecognition;
    std::atomic<int> inventoryQueries{0};
    std::atomic<int> recognitions{0};
    // Requests the engine has let go of; a caller that joins a running
    // installation lets its own go before it waits.
    std::shared_ptr<std::atomic<int>> releasedRequests = std::make_shared<std::atomic<int>>(0);

    std::optional<QString> supportedLocale(const QString& identifier) const override
    {
        if (!locales.contains(identifier))
            return std::nullopt;
        return locales.value(identifier);
    }

    std::unique_ptr<SystemSpeechAssetRequest> assetInstallationRequest(const QString& locale) override
    {
        ++inventoryQueries;
        if (inventoryError)
            std::rethrow_exception(inventoryError);
        if (!downloads.contains(locale))
            return nullptr;
        return std::make_unique<Request>(downloads.value(locale), releasedRequests);
    }

    std::unique_ptr<SystemSpeechRecognition> openFile(const QString& path, const QString&) override
    {
        if (path.isEmpty())
            throw std::runtime_error("no such file");
        ++recognitions;
        return std::make_unique<Recognition>(results, recognitionError, duringRecognition);
    }

    // Results delivered as they are, then the scripted error if any.
    class Recognition final : public SystemSpeechRecognition {
    public:
        Recognition(std::vector<SystemSpeechResult> results, std::exception_ptr error,
                    std::function<void()> onStart = {})
            : m_results(std::move(results))
            , m_error(std::move(error))
            , m_onStart(std::move(onStart))
        {
        }
        void run(const std::function<void(const SystemSpeechResult&)>& deliver, std::stop_token token) override
        {
            if (m_onStart)
                m_onStart();
            for (const SystemSpeechResult& result : m_results) {
                throwIfCancelled(token);
                deliver(result);
            }
            if (m_error)
                std::rethrow_exception(m_error);
        }

    private:
        std::vector<SystemSpeechResult> m_results;
        std::exception_ptr m_error;
        std::function<void()> m_onStart;
    };

private:
    class Request final : public SystemSpeechAssetRequest {
    public:
        Request(std::shared_ptr<Download> download, std::shared_ptr<std::atomic<int>> released)
            : m_download(std::move(download))
            , m_released(std::move(released))
        {
        }
        ~Request() override { ++*m_released; }
        void downloadAndInstall(std::stop_token token) override { m_download->run(token); }
        double fractionCompleted() const override { return m_download->fraction; }

    private:
        std::shared_ptr<Download> m_download;
        std::shared_ptr<std::atomic<int>> m_released;
    };
};

} // namespace qm::test
