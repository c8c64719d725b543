#pragma once
// The dialogs' test double: Confirm and Ask take the next queued answer (a
// bool), SaveFile the next queued file (a path, or nothing for Cancel), and
// every dialog is recorded with what it showed. The shell knows the MIME
// types given to SetDefaultApplications and records what it is asked to open. With the queue empty,
// or the next answer of the other type, a dialog is answered as cancelled and counted in
// Unanswered(), so a test sees an unexpected dialog instead of hanging. The benchmarks use it too,
// so that a dialog can never stop a timed run.

#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "app/dialogs.h"

namespace tovalin::test {

class ScriptedDialogs : public Dialogs {
 public:
  struct Shown {
    DialogContent content;
    std::optional<QPoint> pointer;  // the pointer offset set last before it, if any
  };

  void QueueAnswer(bool ok_or_yes) { answers_.push_back(Answer{ok_or_yes, QString(), false}); }
  // A path chooses that file; nothing cancels the dialog.
  void QueueSaveFile(const std::optional<QString>& path) {
    answers_.push_back(Answer{path.has_value(), path.value_or(QString()), true});
  }

  void Warning(QWidget*, const QString& text) override {
    Record(DescribeMessage(DialogKind::kWarning, text));
  }
  void Message(QWidget*, const QString& text) override {
    Record(DescribeMessage(DialogKind::kMessage, text));
  }
  bool Confirm(QWidget*, const QString& text) override {
    Record(DescribeMessage(DialogKind::kConfirm, text));
    const std::optional<Answer> a = Next(false);
    return a && a->ok_or_yes;
  }
  bool Ask(QWidget*, const QString& text) override {
    Record(DescribeMessage(DialogKind::kQuestion, text));
    const std::optional<Answer> a = Next(false);
    return a && a->ok_or_yes;
  }
  void Error(QWidget*, const QString& text) override {
    Record(DescribeMessage(DialogKind::kError, text));
  }
  std::optional<QString> SaveFile(QWidget*, SaveDialogSettings& settings) override {
    Record(DescribeSaveDialog(settings));
    const std::optional<Answer> a = Next(true);
    if (!a || !a->ok_or_yes) return std::nullopt;
    settings.file_name = a->path;
    return a->path;
  }
  void MovePointer(QPoint offset) override {
    pointer_moves_.push_back(offset);
    last_pointer_ = offset;
  }

  bool HasDefaultApplication(const QString& mime_type) override {
    return default_applications_.contains(mime_type);
  }
  bool OpenUrl(const QUrl& url) override {
    opened_ << url;
    return true;
  }
  void SetDefaultApplications(const QStringList& mime_types) { default_applications_ = mime_types; }
  const QList<QUrl>& OpenedUrls() const { return opened_; }

  const std::vector<Shown>& ShownDialogs() const { return shown_; }
  // The texts of the shown dialogs, in order.
  QStringList Texts() const {
    QStringList texts;
    for (const Shown& s : shown_) texts << s.content.text;
    return texts;
  }
  const std::vector<QPoint>& PointerMoves() const { return pointer_moves_; }
  size_t PendingAnswers() const { return answers_.size(); }
  int Unanswered() const { return unanswered_; }
  void Clear() {
    answers_.clear();
    shown_.clear();
    pointer_moves_.clear();
    last_pointer_.reset();
    unanswered_ = 0;
    opened_.clear();
  }

 private:
  struct Answer {
    bool ok_or_yes;  // for a file: true when a path was chosen
    QString path;
    bool is_file;
  };

  void Record(DialogContent content) {
    shown_.push_back(Shown{std::move(content), last_pointer_});
    last_pointer_.reset();
  }
  std::optional<Answer> Next(bool want_file) {
    if (answers_.empty() || answers_.front().is_file != want_file) {
      ++unanswered_;
      return std::nullopt;
    }
    Answer a = answers_.front();
    answers_.pop_front();
    return a;
  }

  std::deque<Answer> answers_;
  std::vector<Shown> shown_;
  std::vector<QPoint> pointer_moves_;
  std::optional<QPoint> last_pointer_;
  int unanswered_ = 0;
  QStringList default_applications_;
  QList<QUrl> opened_;
};

}  // namespace tovalin::test
