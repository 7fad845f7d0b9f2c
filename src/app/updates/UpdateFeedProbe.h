// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/updates/UpdateFeedTransport.h"

#include <QString>

#include <chrono>
#include <stop_token>

namespace qm {

// What a probe of the update feed found.
enum class UpdateFeedState { unknown, live, notPublished, unreachable };

// The probe before every update check the user starts: one small request to
// the feed's address. "HEAD" first; a server that does not take "HEAD" (405,
// 501) is asked once more with "GET". A success status means live; 404 and 410
// mean the feed is not published; every other outcome (no answer, an answer
// that is not HTTP, a time-out, 401, 403, 408, 429, 5xx, an unfollowed 3xx)
// means unreachable, which may be retried at once. An address that is not a
// valid http or https address is not published, without any request.
namespace UpdateFeedProbe {

inline constexpr std::chrono::milliseconds defaultTimeout{std::chrono::seconds(12)};

UpdateFeedState probe(const QString& feedAddress, UpdateFeedTransport& transport,
                      std::chrono::milliseconds timeout = defaultTimeout, std::stop_token token = {});

// The judgement of one answer.
UpdateFeedState judge(const UpdateFeedAnswer& answer);

// Whether `address` is a usable feed address (absolute http or https with a host).
bool isValidFeedAddress(const QString& address);

} // namespace UpdateFeedProbe

} // namespace qm
