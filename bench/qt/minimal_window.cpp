// The start benchmark's peer: the least a Qt Widgets program does to show a window, started as
// the program is and telling the same moment on the same descriptor (WODOLINIARZ_READY_FD): the
// window painted and the event loop first waiting.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

class Window : public QWidget {
 public:
  explicit Window(int fd) : fd_(fd) {}

 protected:
  void paintEvent(QPaintEvent* e) override {
    QWidget::paintEvent(e);
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this, [fd] {
      [[maybe_unused]] const ssize_t written = ::write(fd, "ready\n", 6);
      ::close(fd);
    }, Qt::SingleShotConnection);
  }

 private:
  int fd_;
};

// The same rule as the program's: decimal digits only.
int ReadyDescriptor() {
  const char* v = std::getenv("WODOLINIARZ_READY_FD");
  if (!v || !*v || std::strspn(v, "0123456789") != std::strlen(v) || std::strlen(v) > 9) return -1;
  return std::atoi(v);
}

}  // namespace

int main(int argc, char** argv) {
  const int fd = ReadyDescriptor();
  QApplication app(argc, argv);
  Window w(fd);
  w.resize(1024, 700);
  w.show();
  return QApplication::exec();
}
