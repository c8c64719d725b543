// The program's entry: the application object, the main window, the message loop.

#include <QApplication>

#include "app/main_window.h"
#include "app/persistent_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(tovalin::ApplicationTitle());
  tovalin::MainWindow window;
  window.show();
  return app.exec();
}
