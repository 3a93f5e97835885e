#pragma once
// The service report window ("Komunikat serwisowy"): the failed table operation's report, which
// the user can append to a log file in the data folder.
#include <QDialog>

#include <filesystem>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace shell::qt {

class ServiceReportDialog : public QDialog {
 public:
  ServiceReportDialog(QWidget* parent, std::filesystem::path dataFolder, const std::vector<std::string>& lines,
                      std::string logName);

 private:
  std::filesystem::path dataFolder_;
  std::vector<std::string> lines_;
  std::string logName_;
};

}  // namespace shell::qt
