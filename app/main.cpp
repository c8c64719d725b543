// The program's entry: the application object, the main window, the message loop.

#include <QApplication>

#include "app/desktop_identity.h"
#include "app/main_window.h"
#include "app/persistent_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationName(tovalin::ApplicationTitle());
  const tovalin::ProgramFolder folder = tovalin::RunningProgramFolder();
  tovalin::SetDesktopIdentity(app, folder);
  tovalin::MainWindow window(folder);
  window.show();
  return app.exec();
}
