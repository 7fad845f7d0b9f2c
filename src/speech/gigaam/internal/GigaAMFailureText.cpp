// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/internal/GigaAMFailureText.h"

#include "models/ArtifactIntegrity.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDownloader.h"
#include "models/UnpinnedArtifactError.h"
#include "platform/http/HttpError.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "speech/gigaam/GigaAMError.h"

namespace qm::gigaam {

// Turns a captured exception into text by rethrowing it and letting the first matching handler
// pick the wording. Types with their own message come first, then what() for other standard
// exceptions, then a fixed phrase.
QString failureDescription(const std::exception_ptr& failure)
{
    try {
        // The pointer must hold an exception; rethrowing a null one is undefined.
        std::rethrow_exception(failure);
    } catch (const GigaAMError& error) {
        return error.localizedDescription();
    } catch (const ArtifactIntegrity::VerificationError& error) {
        return error.localizedDescription();
    } catch (const RegionalModelCatalog::CatalogError& error) {
        return error.localizedDescription();
    } catch (const RegionalModelDownloader::DownloadError& error) {
        return error.localizedDescription();
    } catch (const UnpinnedArtifactError& error) {
        return error.localizedDescription();
    } catch (const LocalResourceCoordinatorError& error) {
        return error.userMessage();
    } catch (const HttpError& error) {
        return error.message();
    } catch (const std::exception& error) {
        // Must stay below the specific handlers, or those deriving from std::exception would lose
        // their own wording. GigaAMVocabulary::ReadError lands here, its text already UTF-8 from
        // toStdString().
        return QString::fromUtf8(error.what());
    } catch (...) {
        // Reached by thrown values outside std::exception, such as an int, which carry no what().
        return u"unknown error"_qs;
    }
}

} // namespace qm::gigaam
