#include "platform/qt/ControlBinder.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <utility>

namespace ui::qt {

namespace {
QString Name(ControlId id) { return QString::fromUtf8(id.Name.data(), int(id.Name.size())); }
}  // namespace

ControlBinder::ControlBinder(ui::Controls& controls, QObject* context, Runner run, BindOptions options)
    : controls_(controls), context_(context), run_(std::move(run)), options_(options) {}

void ControlBinder::Run(const std::function<void()>& handler) {
  if (Syncing() || !handler) return;
  run_(handler);
}

QCheckBox* ControlBinder::Box(QWidget* parent, ControlId id, const QString& caption, std::function<void()> h) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(Name(id));
  QObject::connect(box, &QCheckBox::clicked, context_, [this, id, h = std::move(h)](bool on) {
    if (Syncing()) return;
    controls_.SetChecked(id, on);
    Run(h);
  });
  bound_.push_back({.id = id, .widget = box, .button = box});
  return box;
}

QComboBox* ControlBinder::Combo(QWidget* parent, ControlId id, const QStringList& items, std::function<void()> h) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(Name(id));
  combo->addItems(items);
  QObject::connect(combo, &QComboBox::activated, context_, [this, id, combo, h = std::move(h)](int index) {
    if (Syncing()) return;
    // An editable box (a font) holds a name, the others an item.
    if (combo->isEditable()) controls_.SetText(id, combo->itemText(index).toStdString());
    else controls_.SetItemIndex(id, index);
    Run(h);
  });
  bound_.push_back({.id = id, .widget = combo, .combo = combo});
  return combo;
}

QLineEdit* ControlBinder::Edit(QWidget* parent, ControlId id, std::function<void()> h) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(Name(id));
  QObject::connect(edit, &QLineEdit::textEdited, context_, [this, id, h = std::move(h)](const QString& text) {
    if (Syncing()) return;
    controls_.SetText(id, text.toStdString());
    Run(h);
  });
  bound_.push_back({.id = id, .widget = edit, .edit = edit});
  return edit;
}

QPushButton* ControlBinder::Tool(QWidget* parent, ControlId id, const QString& caption, std::function<void()> h) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(Name(id));
  b->setCheckable(true);
  b->setFocusPolicy(Qt::NoFocus);
  QObject::connect(b, &QPushButton::clicked, context_, [this, id, h = std::move(h)](bool down) {
    if (Syncing()) return;
    controls_.SetChecked(id, down);
    Run(h);
    Sync(id.Name);
  });
  bound_.push_back({.id = id, .widget = b, .button = b});
  return b;
}

QButtonGroup* ControlBinder::Radios(QWidget* holder, QBoxLayout* row, ControlId id, const QStringList& items,
                                    std::function<void()> h) {
  holder->setObjectName(Name(id));
  auto* group = new QButtonGroup(holder);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], holder);
    b->setObjectName(Name(id) + QString::number(i));
    group->addButton(b, i);
    row->addWidget(b);
  }
  QObject::connect(group, &QButtonGroup::idClicked, context_, [this, id, h = std::move(h)](int index) {
    if (Syncing()) return;
    controls_.SetItemIndex(id, index);
    Run(h);
  });
  bound_.push_back({.id = id, .widget = holder, .radios = group});
  return group;
}

QLabel* ControlBinder::Label(QWidget* parent, ControlId id, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(Name(id));
  bound_.push_back({.id = id, .widget = label, .label = label});
  return label;
}

void ControlBinder::Follow(ControlId id, QWidget* widget) { bound_.push_back({.id = id, .widget = widget}); }

void ControlBinder::FollowText(ControlId id, QLineEdit* edit) { bound_.push_back({.id = id, .widget = edit, .edit = edit}); }

void ControlBinder::Sync(std::string_view control) {
  if (detached_) return;
  ++syncing_;
  for (const Bound& b : bound_)
    if (control.empty() || control == b.id.Name) SyncOne(b);
  --syncing_;
}

void ControlBinder::SyncOne(const Bound& b) {
  const ControlState& s = controls_.Get(b.id);
  b.widget->setEnabled(s.enabled);
  if (options_.Visibility) b.widget->setVisible(s.visible);
  if (b.button) b.button->setChecked(s.checked);
  if (b.radios) {
    if (QAbstractButton* on = b.radios->button(s.itemIndex)) {
      on->setChecked(true);
    } else if (QAbstractButton* was = b.radios->checkedButton()) {
      // No item: the group shows none, which an exclusive group allows only meanwhile.
      b.radios->setExclusive(false);
      was->setChecked(false);
      b.radios->setExclusive(true);
    }
  }
  if (b.combo) {
    if (b.combo->isEditable()) {
      const QString text = QString::fromStdString(s.text);
      if (!text.isEmpty() && b.combo->currentText() != text) b.combo->setCurrentText(text);
    } else if (b.combo->currentIndex() != s.itemIndex) {
      b.combo->setCurrentIndex(s.itemIndex);
    }
  }
  if (b.edit && !(options_.KeepTypedText && b.edit->isModified())) {
    const QString text = QString::fromStdString(s.text);
    if (b.edit->text() != text) b.edit->setText(text);
  }
  if (b.label && !(options_.EmptyTextKeepsCaption && s.text.empty())) b.label->setText(QString::fromStdString(s.text));
}

}  // namespace ui::qt
