#include "platform/qt/ControlBinder.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>

#include <string>
#include <utility>

namespace ui::qt {

namespace {
QString Name(ControlId id) { return QString::fromUtf8(id.Name.data(), int(id.Name.size())); }
}  // namespace

ControlBinder::ControlBinder(ui::Controls& controls, QObject* context, Runner run, BindOptions options)
    : controls_(controls), receiver_(new QObject(context)), run_(std::move(run)), options_(options) {}

ControlBinder::~ControlBinder() { delete receiver_.data(); }

void ControlBinder::Run(const std::function<void()>& handler) {
  if (Syncing() || !handler) return;
  run_(handler);
}

ControlBinder::Binding& ControlBinder::Add(ControlId id, QWidget* widget) {
  Binding& b = bound_.emplace_back();
  b.id_ = id;
  b.widget_ = widget;
  b.enabled_ = options_.Enabled;
  b.visible_ = options_.Visibility;
  b.emptyKeeps_ = options_.EmptyTextKeepsCaption;
  return b;
}

// ---- widgets made here

QCheckBox* ControlBinder::Box(QWidget* parent, ControlId id, const QString& caption, Handler h) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(Name(id));
  Check(box, id, std::move(h));
  return box;
}

QComboBox* ControlBinder::Combo(QWidget* parent, ControlId id, const QStringList& items, Handler h) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(Name(id));
  combo->addItems(items);
  Choice(combo, id, std::move(h));
  return combo;
}

QLineEdit* ControlBinder::Edit(QWidget* parent, ControlId id, Handler h) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(Name(id));
  Typing(edit, id, std::move(h));
  return edit;
}

QPushButton* ControlBinder::Tool(QWidget* parent, ControlId id, const QString& caption, Handler h) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(Name(id));
  b->setCheckable(true);
  b->setFocusPolicy(Qt::NoFocus);
  QObject::connect(b, &QPushButton::clicked, receiver_, [this, id, h = std::move(h)](bool down) {
    if (Syncing()) return;
    controls_.SetChecked(id, down);
    Run(h);
    // The handler may have taken the button back up.
    Sync(id.Name);
  });
  Add(id, b).button_ = b;
  return b;
}

QButtonGroup* ControlBinder::Radios(QWidget* holder, QBoxLayout* row, ControlId id, const QStringList& items,
                                    Handler h) {
  holder->setObjectName(Name(id));
  auto* group = new QButtonGroup(holder);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], holder);
    b->setObjectName(Name(id) + QString::number(i));
    group->addButton(b, i);
    row->addWidget(b);
  }
  Choice(group, holder, id, std::move(h));
  return group;
}

QLabel* ControlBinder::Label(QWidget* parent, ControlId id, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(Name(id));
  Caption(label, id);
  return label;
}

// ---- widgets the window made

ControlBinder::Binding& ControlBinder::Check(QAbstractButton* button, ControlId id, Handler h) {
  QObject::connect(button, &QAbstractButton::clicked, receiver_, [this, id, h = std::move(h)](bool on) {
    if (Syncing()) return;
    controls_.SetChecked(id, on);
    Run(h);
  });
  Binding& b = Add(id, button);
  b.button_ = button;
  return b;
}

ControlBinder::Binding& ControlBinder::Check(QAbstractButton* button, ControlId id, OnCheck h) {
  QObject::connect(button, &QAbstractButton::clicked, receiver_, [this, h = std::move(h)](bool on) {
    if (h) Run([&] { h(on); });
  });
  Binding& b = Add(id, button);
  b.button_ = button;
  return b;
}

ControlBinder::Binding& ControlBinder::Toggle(QAbstractButton* button, ControlId id, Handler h) {
  QObject::connect(button, &QAbstractButton::toggled, receiver_, [this, button, id, h = std::move(h)](bool on) {
    if (Syncing() || !button->isEnabled()) return;
    controls_.SetChecked(id, on);
    Run(h);
  });
  Binding& b = Add(id, button);
  b.button_ = button;
  return b;
}

ControlBinder::Binding& ControlBinder::Choice(QButtonGroup* group, QWidget* box, ControlId id, Handler h) {
  QObject::connect(group, &QButtonGroup::idClicked, receiver_, [this, id, h = std::move(h)](int index) {
    if (Syncing()) return;
    controls_.SetItemIndex(id, index);
    Run(h);
  });
  Binding& b = Add(id, box);
  b.radios_ = group;
  return b;
}

ControlBinder::Binding& ControlBinder::Choice(QButtonGroup* group, QWidget* box, ControlId id, OnIndex h) {
  QObject::connect(group, &QButtonGroup::idClicked, receiver_, [this, h = std::move(h)](int index) {
    if (h) Run([&] { h(index); });
  });
  Binding& b = Add(id, box);
  b.radios_ = group;
  return b;
}

ControlBinder::Binding& ControlBinder::Choice(QComboBox* combo, ControlId id, Handler h) {
  QObject::connect(combo, &QComboBox::activated, receiver_, [this, id, combo, h = std::move(h)](int index) {
    if (Syncing()) return;
    // An editable box (a font) holds a name, the others an item.
    if (combo->isEditable()) controls_.SetText(id, combo->itemText(index).toStdString());
    else controls_.SetItemIndex(id, index);
    Run(h);
  });
  Binding& b = Add(id, combo);
  b.combo_ = combo;
  return b;
}

ControlBinder::Binding& ControlBinder::Choice(QListWidget* list, ControlId id, Handler h) {
  QObject::connect(list, &QListWidget::itemClicked, receiver_, [this, list, id, h = std::move(h)](QListWidgetItem* item) {
    if (Syncing()) return;
    controls_.SetItemIndex(id, list->row(item));
    Run(h);
  });
  Binding& b = Add(id, list);
  b.list_ = list;
  return b;
}

ControlBinder::Binding& ControlBinder::Choice(QListWidget* list, ControlId id, OnIndex h) {
  QObject::connect(list, &QListWidget::itemClicked, receiver_, [this, list, h = std::move(h)](QListWidgetItem* item) {
    if (h) Run([&, row = list->row(item)] { h(row); });
  });
  Binding& b = Add(id, list);
  b.list_ = list;
  return b;
}

ControlBinder::Binding& ControlBinder::Choice(QTabWidget* pages, ControlId id, Handler h) {
  QObject::connect(pages, &QTabWidget::currentChanged, receiver_, [this, id, h = std::move(h)](int index) {
    if (Syncing()) return;
    controls_.SetItemIndex(id, index);
    Run(h);
  });
  Binding& b = Add(id, pages);
  b.pages_ = pages;
  return b;
}

ControlBinder::Binding& ControlBinder::Choice(QTabBar* tabs, ControlId id, Handler h) {
  QObject::connect(tabs, &QTabBar::currentChanged, receiver_, [this, id, h = std::move(h)](int index) {
    if (Syncing()) return;
    controls_.SetItemIndex(id, index);
    Run(h);
  });
  Binding& b = Add(id, tabs);
  b.tabs_ = tabs;
  return b;
}

ControlBinder::Binding& ControlBinder::Number(QSpinBox* spin, ControlId id, OnIndex h) {
  QObject::connect(spin, &QSpinBox::valueChanged, receiver_, [this, h = std::move(h)](int value) {
    if (h) Run([&] { h(value); });
  });
  Binding& b = Add(id, spin);
  b.spin_ = spin;
  return b;
}

ControlBinder::Binding& ControlBinder::Typing(QLineEdit* edit, ControlId id, Handler h) {
  QObject::connect(edit, &QLineEdit::textEdited, receiver_, [this, id, h = std::move(h)](const QString& text) {
    if (Syncing()) return;
    controls_.SetText(id, text.toStdString());
    Run(h);
  });
  return FollowText(id, edit);
}

ControlBinder::Binding& ControlBinder::Typing(QLineEdit* edit, ControlId id, OnText h) {
  QObject::connect(edit, &QLineEdit::textEdited, receiver_, [this, h = std::move(h)](const QString& text) {
    if (h) Run([&] { h(text); });
  });
  return FollowText(id, edit);
}

ControlBinder::Binding& ControlBinder::Typed(QLineEdit* edit, ControlId id, OnText h) {
  QObject::connect(edit, &QLineEdit::editingFinished, receiver_, [this, edit, h = std::move(h)] {
    if (Syncing() || !edit->isModified() || !h) return;
    edit->setModified(false);
    Run([&, text = edit->text()] { h(text); });
  });
  Binding& b = FollowText(id, edit);
  b.taken_on_finish_ = true;
  return b;
}

ControlBinder::Binding& ControlBinder::Caption(QLabel* label, ControlId id) {
  Binding& b = Add(id, label);
  b.label_ = label;
  return b;
}

ControlBinder::Binding& ControlBinder::Follow(ControlId id, QWidget* widget) { return Add(id, widget); }

ControlBinder::Binding& ControlBinder::FollowText(ControlId id, QLineEdit* edit) {
  Binding& b = Add(id, edit);
  b.edit_ = edit;
  return b;
}

// ---- the registry shown

void ControlBinder::Sync(std::string_view control) {
  if (detached_) return;
  ++syncing_;
  for (const Binding& b : bound_)
    if (control.empty() || control == b.id_.Name) SyncOne(b);
  --syncing_;
}

void ControlBinder::SyncOne(const Binding& b) {
  const ControlState& s = controls_.Get(b.id_);
  if (b.enabled_) b.widget_->setEnabled(s.enabled);
  if (b.visible_) b.widget_->setVisible(s.visible);
  if (b.button_ && b.value_) b.button_->setChecked(s.checked);
  if (b.radios_ && b.value_) {
    if (QAbstractButton* on = b.radios_->button(s.itemIndex)) {
      on->setChecked(true);
    } else if (QAbstractButton* was = b.radios_->checkedButton()) {
      // No item: the group shows none, which an exclusive group allows only meanwhile.
      b.radios_->setExclusive(false);
      was->setChecked(false);
      b.radios_->setExclusive(true);
    }
  }
  if (b.combo_ && b.value_) {
    if (b.combo_->isEditable()) {
      const QString text = QString::fromStdString(s.text);
      if (!text.isEmpty() && b.combo_->currentText() != text) b.combo_->setCurrentText(text);
    } else if (b.combo_->currentIndex() != s.itemIndex) {
      b.combo_->setCurrentIndex(s.itemIndex);
    }
  }
  if (b.list_) {
    const QStringList items = QString::fromStdString(s.text).split('\n', Qt::SkipEmptyParts);
    QStringList shown;
    for (int i = 0; i < b.list_->count(); ++i) shown << b.list_->item(i)->text();
    if (shown != items) {
      b.list_->clear();
      b.list_->addItems(items);
    }
    if (b.value_) b.list_->setCurrentRow(s.itemIndex);
  }
  if (b.pages_ && b.value_ && s.itemIndex >= 0 && s.itemIndex < b.pages_->count() &&
      b.pages_->currentIndex() != s.itemIndex)
    b.pages_->setCurrentIndex(s.itemIndex);
  if (b.tabs_ && b.value_ && s.itemIndex >= 0 && s.itemIndex < b.tabs_->count() && b.tabs_->currentIndex() != s.itemIndex)
    b.tabs_->setCurrentIndex(s.itemIndex);
  if (b.spin_ && b.value_) {
    bool ok = false;
    const int v = QString::fromStdString(s.text).toInt(&ok);
    if (ok && b.spin_->value() != v) b.spin_->setValue(v);
  }
  if (b.edit_ && b.value_ && !(options_.KeepTypedText && !b.taken_on_finish_ && b.edit_->isModified())) {
    const QString text = QString::fromStdString(s.text);
    if (b.edit_->text() != text) b.edit_->setText(text);
    if (b.taken_on_finish_) b.edit_->setModified(false);
  }
  if (b.label_ && b.value_ && !(b.emptyKeeps_ && s.text.empty())) b.label_->setText(QString::fromStdString(s.text));
  if (b.then_) b.then_(s);
}

}  // namespace ui::qt
