/*
 * Stores a main window's bounds and chosen component properties in an INI file and reads them
 * back. BindingsOf turns each owned component into a name-sorted list of Binding getter/setter
 * pairs, built from its Qt type and from the Q_PROPERTYs of its non-Qt classes. Only names that
 * IsPersistentProperty accepts are read or written, under the key "<objectName>.<name>" in the
 * section named by the window's objectName. RestorePlacement loads the file, applies the
 * properties and then the non-zero bounds; SavePlacement reloads the file, overwrites this
 * window's keys and saves it. The saved_ flag is cleared on each show and set by every save
 * attempt, so the close event and the destructor write at most once per showing.
 */
#include "app/persistent_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <array>
#include <system_error>

#include "core/base/program_folder.h"
#include "settings/ini_file.h"

namespace tovalin {

namespace {

// Decides how a property's value becomes store text and back; kFloat and kEnum are written empty
// and never applied.
enum class Kind { kText, kBoolean, kInteger, kColor, kChar, kFloat, kEnum };

// One published property of a component: its name in the store, its kind, and
// how to read it from and apply it to the Qt object.
struct Binding {
  // The part of the key after the component's objectName and ".", compared without regard to
  // letter case.
  QString name;
  Kind kind;
  // get and set hold the object as a raw pointer, so a Binding is only used while its component
  // lives; the callers check the QPointer before building bindings.
  std::function<QVariant()> get;
  std::function<void(const QVariant&)> set;
};

struct NamedColor {
  const char* name;
  uint32_t bgr;  // $00BBGGRR
};

// Searched in order in both directions: writing takes the first entry whose value matches, reading
// matches names in any letter case. Example: QColor(255, 0, 0) packs to 0x0000FF, which is clRed.
constexpr std::array<NamedColor, 20> kColorNames{{
    {"clBlack", 0x000000}, {"clMaroon", 0x000080},     {"clGreen", 0x008000},
    {"clOlive", 0x008080}, {"clNavy", 0x800000},       {"clPurple", 0x800080},
    {"clTeal", 0x808000},  {"clGray", 0x808080},       {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},   {"clLime", 0x00FF00},       {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF},    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
}};

// Red goes to the low byte and blue to the third, the order of the table and of "$00BBGGRR"; the
// alpha channel is dropped.
uint32_t ToBgr(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

// The store holds UTF-8; a value cut at the length limit may end inside a
// character, which is dropped rather than shown as a replacement mark.
QString FromStore(const std::string& bytes) {
  size_t end = bytes.size();
  size_t lead = end;
  // Steps back over at most three trailing continuation bytes (10xxxxxx) to find where the last
  // character starts.
  while (lead > 0 && lead + 4 > end &&
         (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80) {
    --lead;
  }
  if (lead > 0) {
    unsigned char c = static_cast<unsigned char>(bytes[lead - 1]);
    // Bytes the lead byte calls for: 4 from 0xF0, 3 from 0xE0, 2 from 0xC0; below 0xC0 (ASCII or a
    // stray continuation byte) nothing is cut.
    size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // Cuts before an incomplete last character. Example: "ab" followed by bytes 0xE2 0x82 walks
    // back to lead 3, finds 0xE2 needing 3 bytes with only 2 present, and keeps "ab"; a complete
    // 0xC3 0xA9 pair is kept whole.
    if (c >= 0xC0 && end - (lead - 1) < need) end = lead - 1;
  }
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(end));
}

std::string ToStore(const QString& text) { return text.toUtf8().toStdString(); }

// Text, Boolean and Integer wrap typed accessors in QVariant form, so Apply and ValueText can
// treat every binding alike.
Binding Text(const QString& name, std::function<QString()> get,
             std::function<void(const QString&)> set) {
  return {name, Kind::kText, [get] { return QVariant(get()); },
          [set](const QVariant& v) { set(v.toString()); }};
}

Binding Boolean(const QString& name, std::function<bool()> get, std::function<void(bool)> set) {
  return {name, Kind::kBoolean, [get] { return QVariant(get()); },
          [set](const QVariant& v) { set(v.toBool()); }};
}

Binding Integer(const QString& name, std::function<int()> get, std::function<void(int)> set) {
  return {name, Kind::kInteger, [get] { return QVariant(get()); },
          [set](const QVariant& v) { set(v.toInt()); }};
}

// Each geometry setter changes one value and keeps the other, so the order in which these are
// applied does not matter.
void AddWidgetBindings(QWidget* w, std::vector<Binding>* out) {
  out->push_back(Integer(
      "Left", [w] { return w->x(); }, [w](int v) { w->move(v, w->y()); }));
  out->push_back(Integer(
      "Top", [w] { return w->y(); }, [w](int v) { w->move(w->x(), v); }));
  out->push_back(Integer(
      "Width", [w] { return w->width(); }, [w](int v) { w->resize(v, w->height()); }));
  out->push_back(Integer(
      "Height", [w] { return w->height(); }, [w](int v) { w->resize(w->width(), v); }));
  out->push_back(Text(
      "Hint", [w] { return w->toolTip(); }, [w](const QString& v) { w->setToolTip(v); }));
}

// A QWidget gets the geometry bindings first; then only the first matching branch adds type
// bindings, so a QCheckBox gets Caption and Checked but never Down. QAction and QTimer are not
// widgets and get no geometry.
void AddTypeBindings(QObject* object, std::vector<Binding>* out) {
  if (auto* w = qobject_cast<QWidget*>(object)) AddWidgetBindings(w, out);
  if (auto* e = qobject_cast<QLineEdit*>(object)) {
    out->push_back(Text(
        "Text", [e] { return e->text(); }, [e](const QString& v) { e->setText(v); }));
    out->push_back(Integer(
        "MaxLength", [e] { return e->maxLength(); }, [e](int v) { e->setMaxLength(v); }));
    out->push_back(Boolean(
        "ReadOnly", [e] { return e->isReadOnly(); }, [e](bool v) { e->setReadOnly(v); }));
  } else if (auto* c = qobject_cast<QComboBox*>(object)) {
    // An editable combo box takes any text; a non-editable one is given the text through
    // setCurrentText, which selects a matching item.
    out->push_back(Text(
        "Text", [c] { return c->currentText(); },
        [c](const QString& v) { c->isEditable() ? c->setEditText(v) : c->setCurrentText(v); }));
  } else if (auto* b = qobject_cast<QAbstractButton*>(object)) {
    out->push_back(Text(
        "Caption", [b] { return b->text(); }, [b](const QString& v) { b->setText(v); }));
    if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) {
      out->push_back(Boolean(
          "Checked", [b] { return b->isChecked(); }, [b](bool v) { b->setChecked(v); }));
    } else if (b->isCheckable()) {
      // Other buttons store their checked state as "Down", and only when they are checkable.
      out->push_back(Boolean(
          "Down", [b] { return b->isChecked(); }, [b](bool v) { b->setChecked(v); }));
    }
  } else if (auto* l = qobject_cast<QLabel*>(object)) {
    out->push_back(Text(
        "Caption", [l] { return l->text(); }, [l](const QString& v) { l->setText(v); }));
  } else if (auto* g = qobject_cast<QGroupBox*>(object)) {
    out->push_back(Text(
        "Caption", [g] { return g->title(); }, [g](const QString& v) { g->setTitle(v); }));
  } else if (auto* a = qobject_cast<QAction*>(object)) {
    out->push_back(Text(
        "Caption", [a] { return a->text(); }, [a](const QString& v) { a->setText(v); }));
    out->push_back(Boolean(
        "Checked", [a] { return a->isChecked(); }, [a](bool v) { a->setChecked(v); }));
  } else if (auto* t = qobject_cast<QTimer*>(object)) {
    out->push_back(Integer(
        "Interval", [t] { return t->interval(); }, [t](int v) { t->setInterval(v); }));
  }
}

// A type not listed yields nullopt and the property is not bound; enumerations are tested first,
// whatever type they are stored as.
std::optional<Kind> KindOf(const QMetaProperty& p) {
  if (p.isEnumType()) return Kind::kEnum;
  switch (p.metaType().id()) {
    case QMetaType::QString:
      return Kind::kText;
    case QMetaType::Bool:
      return Kind::kBoolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
      return Kind::kInteger;
    case QMetaType::QColor:
      return Kind::kColor;
    case QMetaType::QChar:
      return Kind::kChar;
    case QMetaType::Double:
    case QMetaType::Float:
      return Kind::kFloat;
    default:
      return std::nullopt;
  }
}

// Q_PROPERTYs declared by the project's own classes (every class above the
// first Qt class in the component's class chain).
void AddDeclaredBindings(QObject* object, std::vector<Binding>* out) {
  // Walks from the most derived class toward the base and stops at the first class whose name
  // starts with 'Q'.
  for (const QMetaObject* mo = object->metaObject();
       mo && !QByteArray(mo->className()).startsWith('Q'); mo = mo->superClass()) {
    // Starting at propertyOffset takes only the properties this class itself declares, so an
    // inherited one is not listed again for each subclass.
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
      QMetaProperty p = mo->property(i);
      auto kind = KindOf(p);
      if (!kind || !p.isReadable()) continue;
      QString name = QString::fromLatin1(p.name());
      if (name.isEmpty()) continue;
      // Matches the store's naming: "position" becomes "Position".
      name[0] = name[0].toUpper();
      out->push_back({name, *kind, [object, p] { return p.read(object); },
                      [object, p](const QVariant& v) { p.write(object, v); }});
    }
  }
}

std::vector<Binding> BindingsOf(QObject* object) {
  std::vector<Binding> bindings;
  AddTypeBindings(object, &bindings);
  AddDeclaredBindings(object, &bindings);
  // The stable sort keeps type bindings ahead of declared ones with an equal name, and a derived
  // class's property ahead of its base's, so those are the ones unique keeps.
  std::stable_sort(bindings.begin(), bindings.end(), [](const Binding& a, const Binding& b) {
    return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
  });
  // A name offered twice (a declared property repeating a built-in one) keeps the first.
  auto same = [](const Binding& a, const Binding& b) {
    return QString::compare(a.name, b.name, Qt::CaseInsensitive) == 0;
  };
  bindings.erase(std::unique(bindings.begin(), bindings.end(), same), bindings.end());
  return bindings;
}

// Example: a Checked value true gives "TRUE", an Interval of 250 gives "250", and QColor(0x12,
// 0x34, 0x56) gives "$00563412".
std::string ValueText(const Binding& b) {
  QVariant v = b.get();
  switch (b.kind) {
    case Kind::kText:
      return ToStore(v.toString());
    case Kind::kBoolean:
      return v.toBool() ? "TRUE" : "FALSE";
    case Kind::kInteger:
      return std::to_string(v.toLongLong());
    case Kind::kColor:
      return ToStore(ColorToText(v.value<QColor>()));
    case Kind::kChar:
      return ToStore(QString(v.toChar()));
    case Kind::kFloat:
    case Kind::kEnum:
      return {};
  }
  return {};
}

// Applies store text only when it is valid for the kind; anything else leaves the property
// unchanged, except text, which is always assigned, the empty text included.
void Apply(const Binding& b, const std::string& text) {
  switch (b.kind) {
    case Kind::kText:
      b.set(FromStore(text));
      return;
    case Kind::kBoolean:
      // Exact, case-sensitive match: "true" or "1" changes nothing.
      if (text == "TRUE") b.set(true);
      if (text == "FALSE") b.set(false);
      return;
    case Kind::kInteger: {
      int32_t value = 0;
      // The value is parsed into 32 bits; an empty text or one ParseInteger rejects is skipped.
      if (!text.empty() && ParseInteger(text, &value)) b.set(value);
      return;
    }
    case Kind::kColor:
      if (auto color = TextToColor(FromStore(text))) b.set(*color);
      return;
    case Kind::kChar: {
      QString value = FromStore(text);
      // Only the first UTF-16 unit is applied; the rest of the text is dropped.
      if (!value.isEmpty()) b.set(value.at(0));
      return;
    }
    case Kind::kFloat:
    case Kind::kEnum:
      return;
  }
}

}  // namespace

// Example: "/usr/bin/my.app.x" gives the file name "my.app.x", cut at its first dot to "my", then
// "My"; a one-letter name stays as it is.
QString ApplicationTitleOf(const QString& executable_path) {
  QString name = QFileInfo(executable_path).fileName();
  qsizetype dot = name.indexOf('.');
  if (dot >= 0) name.truncate(dot);
  if (name.size() > 1) name = name.left(1) + name.mid(1).toLower();
  return name;
}

QString ApplicationTitle() {
  // applicationFilePath needs an application object, so without one the executable is found
  // through /proc/self/exe; if that fails too, the title is empty.
  QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  if (exe.isEmpty()) {
    std::error_code ec;
    exe = QString::fromStdString(std::filesystem::read_symlink("/proc/self/exe", ec).string());
  }
  return ApplicationTitleOf(exe);
}

QString ColorToText(const QColor& color) {
  uint32_t bgr = ToBgr(color);
  for (const NamedColor& c : kColorNames) {
    if (c.bgr == bgr) return QString::fromLatin1(c.name);
  }
  // A colour without a name gives "$" and eight upper-case hex digits, the first two always zero.
  return QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<QColor> TextToColor(const QString& text) {
  for (const NamedColor& c : kColorNames) {
    if (QString::compare(text, QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
      // Unpacks the BGR value: red from the low byte, blue from the third.
      return QColor(int(c.bgr & 0xFF), int((c.bgr >> 8) & 0xFF), int((c.bgr >> 16) & 0xFF));
    }
  }
  int32_t value = 0;
  // Negative values, values above 0xFFFFFF and text that does not parse yield nullopt, so an empty
  // or bad value never changes a colour.
  if (text.isEmpty() || !ParseInteger(ToStore(text), &value) || value < 0 || value > 0xFFFFFF) {
    return std::nullopt;
  }
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

PersistentForm::PersistentForm(QWidget* parent, const std::filesystem::path& program_folder)
    : QMainWindow(parent),
      program_folder_(program_folder.empty() ? RunningProgramFolder().Root() : program_folder) {
  // The defaults are registered before any derived constructor runs, so a derived window can add
  // more with AddPersistentProperty.
  AddDefaultPersistentProperties();
}

PersistentForm::~PersistentForm() { SaveAndReport(); }

void PersistentForm::SaveAndReport() {
  // An empty placement_file_name_ means neither RestorePlacement nor SavePlacement has run, so
  // nothing is written.
  if (saved_ || placement_file_name_.isEmpty()) return;
  QString error;
  // With no handler set, a failed write is not reported anywhere.
  if (!SavePlacement(&error) && error_handler_) error_handler_(error);
}

bool PersistentForm::event(QEvent* event) {
  const QEvent::Type type = event->type();
  // Cleared before the base class handles the show, so the next accepted close or the destruction
  // writes again.
  if (type == QEvent::Show) saved_ = false;
  bool handled = QMainWindow::event(event);
  // Tested after the base class has run closeEvent, so a close that the window ignored writes
  // nothing.
  if (type == QEvent::Close && event->isAccepted()) SaveAndReport();
  return handled;
}

void PersistentForm::AddDefaultPersistentProperties() {
  for (const char* name :
       {"Text", "Checked", "Position", "InitialDir", "FileName", "TPanel.Top", "TPanel.Left"}) {
    AddPersistentProperty(QString::fromLatin1(name));
  }
}

void PersistentForm::AddPersistentProperty(const QString& name) {
  auto less = [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  };
  // persistent_names_ stays sorted without regard to case, the order binary_search in
  // IsPersistentProperty depends on; inserting at lower_bound keeps it.
  auto at = std::lower_bound(persistent_names_.begin(), persistent_names_.end(), name, less);
  // Example: adding "text" when "Text" is present changes nothing.
  if (at != persistent_names_.end() && QString::compare(*at, name, Qt::CaseInsensitive) == 0) {
    return;
  }
  persistent_names_.insert(at, name);
}

bool PersistentForm::IsPersistentProperty(const QString& designer_class,
                                          const QString& property) const {
  auto has = [this](const QString& name) {
    auto less = [](const QString& a, const QString& b) {
      return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    };
    return std::binary_search(persistent_names_.begin(), persistent_names_.end(), name, less);
  };
  // Example: class "TPanel" with property "Top": "Top" is not a default name but "TPanel.Top" is,
  // so it is persisted; a "TEdit" Top is not.
  return has(property) || has(designer_class + QLatin1Char('.') + property);
}

void PersistentForm::Own(QObject* component, const QString& designer_class) {
  if (!component) return;
  // The store key begins with the objectName, so an unnamed component is warned about and not
  // registered.
  if (component->objectName().isEmpty()) {
    qWarning("PersistentForm::Own: a %s without objectName is not stored",
             qPrintable(designer_class));
    return;
  }
  // The search keeps the first registration's place; only its class name is replaced.
  for (Owned& o : owned_) {
    if (o.component == component) {
      o.designer_class = designer_class;
      return;
    }
  }
  // The QPointer becomes null if the component is deleted, and the load and save loops skip it
  // then.
  owned_.push_back({component, designer_class});
}

void PersistentForm::SetPlacementErrorHandler(std::function<void(const QString&)> handler) {
  error_handler_ = std::move(handler);
}

void PersistentForm::SetStoreNames() {
  // Recomputed on every restore and save, so the path and section follow the current title and
  // objectName.
  placement_file_name_ = QString::fromStdString(
      (program_folder_ / (ApplicationTitle() + ".ini").toStdString()).string());
  section_name_ = objectName();
}

void PersistentForm::LoadComponentProperties(const IniFile& store) const {
  std::string section = ToStore(section_name_);
  for (const Owned& o : owned_) {
    if (!o.component) continue;
    // Example: a line edit named "NameEdit" stores its text under "NameEdit.Text" in the window's
    // section.
    std::string prefix = ToStore(o.component->objectName()) + ".";
    for (const Binding& b : BindingsOf(o.component)) {
      if (!IsPersistentProperty(o.designer_class, b.name)) continue;
      Apply(b, store.ReadString(section, prefix + ToStore(b.name)));
    }
  }
}

void PersistentForm::SaveComponentProperties(IniFile& store) const {
  std::string section = ToStore(section_name_);
  for (const Owned& o : owned_) {
    if (!o.component) continue;
    std::string prefix = ToStore(o.component->objectName()) + ".";
    for (const Binding& b : BindingsOf(o.component)) {
      if (!IsPersistentProperty(o.designer_class, b.name)) continue;
      // Every persisted binding is written, floating point and enumeration ones as empty values.
      store.WriteString(section, prefix + ToStore(b.name), ValueText(b));
    }
  }
}

void PersistentForm::RestorePlacement() {
  SetStoreNames();
  IniFile store;
  store.Load(placement_file_name_.toStdString());
  std::string section = ToStore(section_name_);
  // The bounds are read before the component properties are applied but set after them; a zero or
  // absent value leaves that bound unchanged.
  int top = store.ReadInteger(section, "Top", 0);
  int left = store.ReadInteger(section, "Left", 0);
  int width = store.ReadInteger(section, "Width", 0);
  int height = store.ReadInteger(section, "Height", 0);
  LoadComponentProperties(store);
  // Each call changes one value and keeps the other: Top 120 with Left 0 moves the window to y 120
  // and keeps its x.
  if (top != 0) move(x(), top);
  if (left != 0) move(left, y());
  if (width != 0) resize(width, this->height());
  if (height != 0) resize(this->width(), height);
}

bool PersistentForm::SavePlacement(QString* error) {
  // Set before writing, even when the write fails, so the close handler and the destructor do not
  // try again within one showing.
  saved_ = true;
  SetStoreNames();
  IniFile store;
  // The existing file is loaded first, so other sections and keys survive; this window's keys are
  // then overwritten.
  store.Load(placement_file_name_.toStdString());
  std::string section = ToStore(section_name_);
  store.WriteInteger(section, "Top", y());
  store.WriteInteger(section, "Left", x());
  store.WriteInteger(section, "Width", width());
  store.WriteInteger(section, "Height", height());
  SaveComponentProperties(store);
  std::string message;
  if (store.Save(placement_file_name_.toStdString(), &message)) return true;
  if (error) *error = QString::fromStdString(message);
  return false;
}

}  // namespace tovalin
