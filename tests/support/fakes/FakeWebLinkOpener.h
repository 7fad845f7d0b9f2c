// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/WebLinkOpener.h"
#include "support/fakes/CallRecorder.h"

namespace qm::test {

// Records "webLinks.open(<address>)".
class FakeWebLinkOpener final : public WebLinkOpener, public CallRecorder {
public:
    explicit FakeWebLinkOpener(std::shared_ptr<QStringList> journal = {}) : CallRecorder("webLinks", journal) {}
    // QUrl::toString gives the readable form by default, so percent-encoded characters may appear
    // decoded in the record; compare with the same form.
    void openWebLink(const QUrl& url) override { record(QStringLiteral("open(%1)").arg(url.toString())); }
};

} // namespace qm::test
