#pragma once
// The dialog seam of the window: every message box, question, error box and
// save dialog, the moving of the mouse pointer before a message, and the
// desktop shell's "Open" go through Dialogs. QtDialogs shows the real boxes
// and asks the real desktop; the tests' double (tests/app/scripted_dialogs.h)
// answers from a queue filled in advance, so GUI tests never block.

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QWidget;

namespace tovalin {

// The settings of the save-file dialog, a component of the window; its
// properties InitialDir and FileName are kept in the placement store. The
// filter is written in the pipe form "Description|pattern|Description|pattern".
class SaveDialogSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString DefaultExt MEMBER default_ext)
  Q_PROPERTY(QString FileName MEMBER file_name)
  Q_PROPERTY(QString Filter MEMBER filter)
  Q_PROPERTY(QString InitialDir MEMBER initial_dir)
  Q_PROPERTY(QString Title MEMBER title)

 public:
  explicit SaveDialogSettings(QObject* parent = nullptr) : QObject(parent) {}

  QString default_ext;            // empty: the name is used as typed
  QString file_name;              // the text of the name field; the chosen path after OK
  QString filter;                 // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"
  QString initial_dir;            // empty: the process's current folder
  QString title;                  // empty: the toolkit's own title
  bool overwrite_prompt = false;  // ask before replacing an existing file
};

// The pipe-form filter as Qt name filters: "Text Files (*.txt)|*.txt|All Files
// (*.*)|*.*" gives "Text Files (*.txt)" and "All Files (*)" ("*.*" means every
// file, also one without an extension).
QStringList QtNameFilters(const QString& pipe_filter);

// The error box's text: a full stop is appended when the last character comes
// after "." in character order.
QString ErrorBoxText(const QString& text);

enum class DialogKind { kWarning, kMessage, kConfirm, kQuestion, kError, kSaveFile };

// What a dialog shows: the same description drives the real box and is what
// the test double records.
struct DialogContent {
  DialogKind kind = DialogKind::kMessage;
  QString title;        // the caption
  QString text;         // the message, or the file-name field of the save dialog
  QStringList filters;  // save dialog only
  QString folder;       // save dialog only: the folder it opens in
};

// Message boxes: the warning box ("Warning", warning icon, OK), the plain
// message box (application title, no icon, OK), the confirmation ("Confirm",
// question icon, OK and Cancel), the question ("Confirm", question icon, Yes and
// No) and the error box (application title, error icon, OK, ErrorBoxText).
DialogContent DescribeMessage(DialogKind kind, const QString& text);
// The save dialog as the settings describe it (folder: InitialDir, or the
// process's current folder when that is empty).
DialogContent DescribeSaveDialog(const SaveDialogSettings& settings);

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  virtual void Warning(QWidget* parent, const QString& text) = 0;
  virtual void Message(QWidget* parent, const QString& text) = 0;
  // True for OK; Cancel and closing the box give false.
  virtual bool Confirm(QWidget* parent, const QString& text) = 0;
  // True for Yes; No and closing the box give false.
  virtual bool Ask(QWidget* parent, const QString& text) = 0;
  virtual void Error(QWidget* parent, const QString& text) = 0;
  // The chosen file's path, or nothing when the user cancels. On OK the
  // settings' file_name becomes the chosen path. No overwrite prompt unless the
  // settings ask for one; no extension is added unless default_ext is set. A
  // name with a wildcard ("*.txt" accepted as it stands) is taken as a filter
  // and the dialog stays open.
  virtual std::optional<QString> SaveFile(QWidget* parent, SaveDialogSettings& settings) = 0;
  // Moves the mouse pointer to the centre of the whole desktop (all screens;
  // half the width and height, rounded toward zero) plus the offset.
  virtual void MovePointer(QPoint offset) = 0;
  // The desktop shell. Whether the desktop names a program that opens files
  // of the MIME type, and "Open" of a file or address in the desktop's
  // program for it (the browser for a web page). OpenUrl returns whether the
  // desktop took the request.
  virtual bool HasDefaultApplication(const QString& mime_type) = 0;
  virtual bool OpenUrl(const QUrl& url) = 0;
};

class QtDialogs : public Dialogs {
 public:
  void Warning(QWidget* parent, const QString& text) override;
  void Message(QWidget* parent, const QString& text) override;
  bool Confirm(QWidget* parent, const QString& text) override;
  bool Ask(QWidget* parent, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  std::optional<QString> SaveFile(QWidget* parent, SaveDialogSettings& settings) override;
  void MovePointer(QPoint offset) override;
  // Asks `xdg-mime query default MIME_TYPE`: false when it names nothing,
  // fails, or is not installed.
  bool HasDefaultApplication(const QString& mime_type) override;
  // QDesktopServices::openUrl.
  bool OpenUrl(const QUrl& url) override;

  // The point MovePointer goes to for an offset, on the current desktop.
  static QPoint PointerTarget(QPoint offset);
};

}  // namespace tovalin
