#pragma once
// The dialog seam of the window: every message box, question, error box and
// save dialog, and the moving of the mouse pointer before a message, go
// through Dialogs. QtDialogs shows the real boxes; ScriptedDialogs answers from
// a queue filled in advance and records what was shown, so GUI tests never block.

#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace tovalin {

// The settings of the save-file dialog, owned by the window as the component
// "SaveDialog1" (class name "TSaveDialog"); InitialDir and FileName are kept
// in the placement store. Filter is written in the pipe form
// "Description|pattern|Description|pattern".
class SaveDialogSettings : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString DefaultExt MEMBER defaultExt)
  Q_PROPERTY(QString FileName MEMBER fileName)
  Q_PROPERTY(QString Filter MEMBER filter)
  Q_PROPERTY(QString InitialDir MEMBER initialDir)
  Q_PROPERTY(QString Title MEMBER title)

 public:
  explicit SaveDialogSettings(QObject* parent = nullptr) : QObject(parent) {}

  QString defaultExt;            // empty: the name is used as typed
  QString fileName;              // the text of the name field; the chosen path after OK
  QString filter;                // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*"
  QString initialDir;            // empty: the process's current folder
  QString title;                 // empty: the toolkit's own title
  bool overwritePrompt = false;  // ask before replacing an existing file
};

// The pipe-form filter as Qt name filters: "Text Files (*.txt)|*.txt|All Files
// (*.*)|*.*" gives "Text Files (*.txt)" and "All Files (*)" ("*.*" means every
// file, also one without an extension).
QStringList QtNameFilters(const QString& pipeFilter);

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
  // settings' fileName becomes the chosen path. No overwrite prompt unless the
  // settings ask for one; no extension is added unless defaultExt is set. A
  // name with a wildcard ("*.txt" accepted as it stands) is taken as a filter
  // and the dialog stays open.
  virtual std::optional<QString> SaveFile(QWidget* parent, SaveDialogSettings& settings) = 0;
  // Moves the mouse pointer to the centre of the whole desktop (all screens;
  // half the width and height, rounded toward zero) plus the offset.
  virtual void MovePointer(QPoint offset) = 0;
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

  // The point MovePointer goes to for an offset, on the current desktop.
  static QPoint PointerTarget(QPoint offset);
};

// The test double. Confirm and Ask take the next queued answer (a bool),
// SaveFile the next queued file (a path, or nothing for Cancel). With the queue
// empty, or the next answer of the other type, the dialog is answered as
// cancelled and counted in Unanswered(), so a test sees an unexpected dialog
// instead of hanging.
class ScriptedDialogs : public Dialogs {
 public:
  struct Shown {
    DialogContent content;
    std::optional<QPoint> pointer;  // the pointer offset set last before it, if any
  };

  void QueueAnswer(bool okOrYes) { answers_.push_back(Answer{okOrYes, QString(), false}); }
  // A path chooses that file; nothing cancels the dialog.
  void QueueSaveFile(const std::optional<QString>& path) {
    answers_.push_back(Answer{path.has_value(), path.value_or(QString()), true});
  }

  void Warning(QWidget* parent, const QString& text) override;
  void Message(QWidget* parent, const QString& text) override;
  bool Confirm(QWidget* parent, const QString& text) override;
  bool Ask(QWidget* parent, const QString& text) override;
  void Error(QWidget* parent, const QString& text) override;
  std::optional<QString> SaveFile(QWidget* parent, SaveDialogSettings& settings) override;
  void MovePointer(QPoint offset) override;

  const std::vector<Shown>& ShownDialogs() const { return shown_; }
  // The texts of the shown dialogs, in order.
  QStringList Texts() const;
  const std::vector<QPoint>& PointerMoves() const { return pointerMoves_; }
  size_t PendingAnswers() const { return answers_.size(); }
  int Unanswered() const { return unanswered_; }
  void Clear();

 private:
  struct Answer {
    bool okOrYes;  // for a file: true when a path was chosen
    QString path;
    bool isFile;
  };
  void Record(DialogContent content);
  std::optional<Answer> Next(bool wantFile);

  std::deque<Answer> answers_;
  std::vector<Shown> shown_;
  std::vector<QPoint> pointerMoves_;
  std::optional<QPoint> lastPointer_;
  int unanswered_ = 0;
};

}  // namespace tovalin
