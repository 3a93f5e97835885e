#pragma once
// Short texts over HTTP in the background, each request with a time-out.
#include <QObject>

#include <functional>
#include <optional>
#include <string>

class QNetworkAccessManager;

namespace shell::qt {

class VersionFetcher : public QObject {
 public:
  explicit VersionFetcher(QObject* parent = nullptr);
  // `done` runs later with the reply body, or nullopt for any failure or the time-out.
  void Fetch(const std::string& url, int timeoutMs, std::function<void(std::optional<std::string>)> done);

 private:
  QNetworkAccessManager* network_;
};

}  // namespace shell::qt
