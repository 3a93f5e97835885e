/*
 * Sends a GET request without blocking the caller and hands the start of the reply body, at most
 * 256 bytes, to a callback when the request finishes.
 */
#include "shell/qt/VersionFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace shell::qt {

VersionFetcher::VersionFetcher(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

void VersionFetcher::Fetch(const std::string& url, int timeoutMs,
                           std::function<void(std::optional<std::string>)> done) {
  QNetworkRequest request{QUrl(QString::fromStdString(url))};
  request.setTransferTimeout(timeoutMs);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = network_->get(request);
  // With the fetcher as context object, destroying it drops the connection, so the callback never
  // runs for a fetcher that is gone.
  connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Redirects have been followed by now, so a status such as 204 counts as failure too.
    if (reply->error() != QNetworkReply::NoError || status != 200) {
      done(std::nullopt);
      return;
    }
    // A version text is a few bytes; anything long is not one.
    done(reply->read(256).toStdString());
  });
}

}  // namespace shell::qt
