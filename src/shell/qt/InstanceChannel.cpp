/*
 * Passes a one-line message from a starting copy of the program to the running one over a local
 * socket. The server side is driven by Qt signals: it gathers a line, answers, closes the
 * connection and then emits MessageReceived. The sending side blocks its thread through
 * connecting, writing and waiting for the answer, so it needs no event loop.
 */
#include "shell/qt/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace shell::qt {

InstanceServer::InstanceServer(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
  // Takes effect only when set before listen().
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, [this] {
    // One newConnection signal can stand for several waiting connections.
    while (QLocalSocket* s = server_->nextPendingConnection()) {
      connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
      connect(s, &QLocalSocket::readyRead, this, [this, s] {
        // A line may arrive in pieces; the rest brings another readyRead.
        if (!s->canReadLine()) {
          // A line longer than any message is not one: the sender is dropped.
          if (s->bytesAvailable() > static_cast<qint64>(kMaxInstanceMessageBytes)) s->abort();
          return;
        }
        const QByteArray line = s->readLine(kMaxInstanceMessageBytes + 1);
        const auto message = DecodeInstanceMessage(line.toStdString());
        // The answer says the message was taken; the sender waits for it.
        s->write("ok\n");
        s->flush();
        s->disconnectFromServer();
        if (message && IsHandledInstanceMessage(message->Number))
          emit MessageReceived(message->Number,
                               message->File ? QByteArray::fromStdString(message->File->string()) : QByteArray());
      });
    }
  });
}

InstanceServer::~InstanceServer() = default;

bool InstanceServer::Listen(const std::filesystem::path& socketPath) {
  const QString path = QString::fromStdString(socketPath.string());
  QLocalServer::removeServer(path);
  return server_->listen(path);
}

bool SendInstanceMessage(const std::filesystem::path& socketPath, int message, int timeoutMs) {
  return SendInstanceMessage(socketPath, InstanceMessage{message, std::nullopt}, timeoutMs);
}

bool SendInstanceMessage(const std::filesystem::path& socketPath, const InstanceMessage& message, int timeoutMs) {
  const QString path = QString::fromStdString(socketPath.string());
  // One deadline covers all the waits: of 5000 ms, 1200 spent connecting leave 3800 for the write
  // and the answer.
  QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  // The running copy may still be on its way to listening: try again until the time is up.
  for (;;) {
    socket.connectToServer(path);
    if (socket.waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) break;
    if (deadline.hasExpired()) return false;
    // Connecting to an absent socket fails at once, so without the pause this loop would spin.
    QThread::msleep(50);
  }
  socket.write(QByteArray::fromStdString(EncodeInstanceMessage(message.Number, message.File)));
  if (!socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) return false;
  while (!socket.canReadLine()) {
    // The server disconnects right after answering, so a failed wait may still leave the whole
    // answer in the buffer.
    if (deadline.hasExpired() || !socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
      return socket.canReadLine();
  }
  return true;
}

}  // namespace shell::qt
