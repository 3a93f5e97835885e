#pragma once
// The running copy's end of the single-instance channel (a local socket in the user's runtime
// folder) and the starting copy's message to it.
#include <QByteArray>
#include <QObject>

#include <filesystem>

#include "shell/SingleInstance.h"

class QLocalServer;

namespace shell::qt {

class InstanceServer : public QObject {
  Q_OBJECT
 public:
  explicit InstanceServer(QObject* parent = nullptr);
  ~InstanceServer() override;
  // Listens at `socketPath`; a socket file already there belongs to nobody (the caller holds the
  // instance lock) and is removed first. False when listening fails.
  bool Listen(const std::filesystem::path& socketPath);

 signals:
  // A handled message (6 or 16) from another copy, with the full path of the file it was given
  // (empty: none), as the file system's bytes.
  void MessageReceived(int message, const QByteArray& file);

 private:
  QLocalServer* server_;
};

// Sends the message to the running copy and waits until it has been handled (at most
// `timeoutMs`, also while the running copy is still starting). False when nobody answered.
bool SendInstanceMessage(const std::filesystem::path& socketPath, int message, int timeoutMs = 5000);
bool SendInstanceMessage(const std::filesystem::path& socketPath, const InstanceMessage& message,
                         int timeoutMs = 5000);

}  // namespace shell::qt
