// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The phone link's texts, as English keys of the interface-string lookup.
// This computer's views show them through localized(); what travels to the
// phone is the Russian rendering (phoneText), which the phone shows as it is.
namespace qm::linktext {

// Message checks and sealing.
inline constexpr const char* staleOrTooLarge = "The message is too large or out of date.";
// The wording is itself the lookup key: one changed letter makes a different key, for this
// computer's display and for the Russian rendering alike.
inline constexpr const char* badCapabilities = "The device's capabilities are invalid.";
inline constexpr const char* tooLargeToSend = "The material is too large to send.";
// An error sentence; `notConnected` below is a status label, so the two stay separate keys.
inline constexpr const char* deviceDisconnected = "The device is disconnected.";
inline constexpr const char* packetTooLarge = "The message exceeds the size limit.";
inline constexpr const char* replayRefused = "A repeated message was refused.";
inline constexpr const char* wrongSession = "Wrong pairing session.";
// Worded for the person holding the phone, since it speaks of "the computer" as the other device.
inline constexpr const char* linkClosed = "The connection to the computer ended. Your data is saved on the phone.";

// The pairing key in the keyring.
inline constexpr const char* keyOpenFailed =
    "Could not open the pairing key in the keyring. Check that a secret service (GNOME Keyring or KWallet) is running.";
// Saving, updating and deleting have a key each, so the text tells which keyring operation failed.
inline constexpr const char* keySaveFailed = "Could not save the pairing key.";
inline constexpr const char* keyUpdateFailed = "Could not update the pairing key.";
inline constexpr const char* keyDeleteFailed = "Could not delete the pairing key.";
// Unlike `keyOpenFailed`, this speaks of the stored key itself and not of reaching the keyring, so
// starting a secret service is no remedy for it.
inline constexpr const char* keyDamaged = "The stored pairing key is damaged.";

// Status of the link.
inline constexpr const char* notConnected = "Not connected";
// The plain waiting text. The longer one below adds that discovery is down, the condition
// LinkTransport reports as `discoveryUnavailable` while it is still listening.
inline constexpr const char* waitingForPhone = "Waiting for your phone";
inline constexpr const char* waitingNotDiscoverable =
    "Waiting for your phone · this computer cannot be found on the network (the Avahi daemon is not running)";
inline constexpr const char* searchingComputer = "Looking for your computer nearby…";
inline constexpr const char* computerNotFound =
    "Computer not found. Open Quillmarsh on the computer and switch the link on; check Wi-Fi and local network access.";
// For attempts still under way; `reconnectGaveUp` ends them and asks the person to connect again.
inline constexpr const char* reconnecting = "Reconnecting to the computer…";
inline constexpr const char* reconnectGaveUp =
    "Could not reconnect. Connect the computer again; the queue is saved.";
// This and the next text match the transport's two failures, `advertisingFailed` on the computer
// and `browsingFailed` on the phone, so each sends the person to the device that needs attention.
inline constexpr const char* advertiseFailed = "Could not switch the link on. Check local network access.";
inline constexpr const char* browseFailed = "Could not find the computer. Allow the local network in the phone's settings.";
// The same connected state has two texts, each naming the other end.
inline constexpr const char* phoneConnected = "Phone connected · secure link";
inline constexpr const char* computerConnected = "Computer connected · secure link";
inline constexpr const char* processingPhoneTask = "Processing a task from the phone…";
// Asks for a new connection by hand, unlike `reconnecting`, which asks nothing of the person.
inline constexpr const char* secureCheckFailed = "The secure link check failed. Connect the devices again.";

// Replies to a live request.
inline constexpr const char* processingPaused =
    "Processing of phone tasks is paused on the computer. The material stays on the phone.";
// Tells the sender to try again, so it suits a refusal that passes with time; `splitLongMaterial`
// suits one that repeats until the material changes.
inline constexpr const char* busyOtherTask = "The computer is busy with another task. Try again later.";
inline constexpr const char* splitLongMaterial = "Split long material into parts.";
// Makes no promise about a saved original, while `queuedTaskFailed` below does; the two must not
// be swapped.
inline constexpr const char* liveRequestFailed = "Could not run the task on the computer. Check the local AI on the computer.";
inline constexpr const char* taskStopped = "The task was stopped.";

// Task exchange and processing.
inline constexpr const char* taskNotFound =
    "The computer did not find a confirmed task. The original stayed on the phone; it is not sent again without a check.";
// LinkQueueStatus::reportError falls back to this key when the error names none of its own.
inline constexpr const char* taskSaveFailed = "Could not save the task. The original data was not deleted.";
inline constexpr const char* saveErrorFallback = "Save error.";
inline constexpr const char* resultWaitsOnComputer =
    "The result is saved on the computer and will return to the phone at the next connection.";
// Tells the phone's user that the computer's application needs the update and that the queue stays
// on the phone.
inline constexpr const char* updateComputer = "To keep saved tasks, update Quillmarsh on the computer. The queue stays on the phone.";
inline constexpr const char* transferInterrupted = "The transfer was interrupted. The saved task will be sent at the next connection.";
// Promises that the task was not run, so it is true only where the start is saved before the model
// is called.
inline constexpr const char* startSaveFailed = "Could not save the start of the task. It was not run.";
inline constexpr const char* resultSaveFailed =
    "Could not save the result on the computer. The task stays in the queue; check the free space.";
inline constexpr const char* incompleteAnswer =
    "The computer did not get a complete answer of an allowed size. The original task is saved.";
// States that the original is saved, so it fits only a task that is already stored.
inline constexpr const char* queuedTaskFailed = "Could not run the task. Check the local AI on the computer. The original is saved.";

// Task records and the queue store.
inline constexpr const char* badTaskRecord = "Invalid task record.";
inline constexpr const char* noSourceMaterial = "The task has no source material.";
// A deleted task may remain as a record, but must carry no data.
inline constexpr const char* deletedHasData = "A deleted task contains data.";
inline constexpr const char* materialTooLarge =
    "The material is too large for the queue. Split it into parts; the original is unchanged.";
// Says the new material was not sent, so the limit has to be checked before sending.
inline constexpr const char* queueFull =
    "The queue is full. Delete completed tasks you no longer need; the new material was not sent.";
// Links are refused for a task file here and for the whole folder in `queueFolderIsLink`.
inline constexpr const char* taskFileIsLink = "A task file cannot be a link.";
// Promises that nothing was overwritten, so the code that reports it must leave the existing files
// as they are.
inline constexpr const char* queueUnsafe = "Could not read the queue safely. The data was not overwritten.";
inline constexpr const char* queueIndexDamaged = "The queue index is damaged.";
inline constexpr const char* queueFolderIsLink = "The queue folder cannot be a link.";
inline constexpr const char* otherPairing = "The task belongs to another pairing.";
inline constexpr const char* badSubmission = "Invalid run request.";
// Concerns an identifier reused with different material; the text does not fit the same material
// arriving twice.
inline constexpr const char* idTaken = "The task identifier is already used by other material.";
inline constexpr const char* snapshotMismatch = "The answer does not match the original task.";

// Task status texts.
inline constexpr const char* stateWaiting = "Saved on the phone · waiting to be sent";
// "Waiting" and "accepted" differ in which device holds the saved task: the phone before it is
// sent, the computer after.
inline constexpr const char* stateAccepted = "Saved on the computer · in the queue";
inline constexpr const char* stateRunning = "The computer is working on it";
inline constexpr const char* stateCompleted = "Done";
inline constexpr const char* stateFailed = "Could not be done";
inline constexpr const char* stateCancelled = "Cancelled";
inline constexpr const char* stateDeleted = "Deleted";
// A deletion still waiting for a connection; `stateDeleted` is the finished one. The cancellation
// text below makes the same distinction.
inline constexpr const char* deleteAtNextContact = "Deleted on the computer at the next connection";
inline constexpr const char* cancelAtNextContact = "The cancellation goes to the computer at the next connection";

// The companion and its answer engine.
inline constexpr const char* queueOpenFailed = "Could not open the phone queue. The data was not overwritten.";
inline constexpr const char* resumeFailed = "Could not resume the phone link. The queue is saved.";
// The single answer to every refusal in PairedImage::check, whether for format, frame count, size
// or failed decoding.
inline constexpr const char* imageRefused = "Could not open the image safely. Send one smaller image.";
// The adjacent literals join into one key, so the space closing the first piece is part of it.
inline constexpr const char* notEnoughMemory =
    "The computer does not have enough free memory for the chosen quality right now. Choose processing on the phone or "
    "free memory on the computer and try again. The materials are saved; the models need not be downloaded again.";
// Close in meaning to `busyOtherTask` but a separate key with its own rendering.
inline constexpr const char* computerBusy = "The computer is busy. Wait for the current task to finish and try again.";

} // namespace qm::linktext
