/*
 * Keeps widgets and the control registry in step, both ways. A signal passes a guard, then either
 * its value is written to the registry and the handler called, or the handler gets the value and
 * writes it itself; Run hands both kinds to the window's runner. Sync walks the bindings and
 * SyncOne sets each widget from its control's state. The counter syncing_ silences the signals
 * this raises, so they are not taken for a user's act. Detach ends both directions for good.
 */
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

ControlBinder::ControlBinder(ui::Controls& controls, QObject* context, BindOptions options)
    : ControlBinder(controls, context, [](const std::function<void()>& h) { h(); }, options) {}

// The receiver is a child of the context, so the connections end with whichever goes first,
// context or binder. If it was the context, the QPointer is null by now and the delete does
// nothing.
ControlBinder::~ControlBinder() { delete receiver_.data(); }

void ControlBinder::Run(const std::function<void()>& handler) {
  // An empty handler is dropped before the runner, so no user action is opened for it; a value the
  // caller has already written to the registry stays.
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
  // This and the makers below only create and bind the widget: it shows the registry's state from
  // the next Sync on.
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
  // Qt has already pressed the button when this runs. If the handler sets the check back to false
  // in the registry, Sync lifts the button again; setChecked raises no clicked signal, so nothing
  // repeats.
  QObject::connect(b, &QPushButton::clicked, receiver_.data(), [this, id, h = std::move(h)](bool down) {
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
    // The id is the item's index, which idClicked reports and ShowItem looks up again.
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

template <class Sender, class Signal, class Act>
void ControlBinder::OnAct(Sender* sender, Signal signal, Act act) {
  // The guard is read when the signal comes, not when it is connected. With receiver_ as context,
  // the captured binder is not called after its end.
  QObject::connect(sender, signal, receiver_.data(), [this, act = std::move(act)](auto value) {
    if (!Syncing()) act(value);
  });
}

template <class T>
std::function<void(T)> ControlBinder::Given(std::function<void(T)> h) {
  return [this, h = std::move(h)](T value) {
    // The inner lambda only refers to this call's value, so a runner must call it before returning
    // and must not keep it for later.
    if (h) Run([&] { h(value); });
  };
}

template <class W, class Slot>
ControlBinder::Binding& ControlBinder::Add(ControlId id, W* widget, Slot ControlBinder::Binding::*slot) {
  Binding& b = Add(id, widget);
  b.*slot = widget;
  return b;
}

ControlBinder::Binding& ControlBinder::Check(QAbstractButton* button, ControlId id, Handler h) {
  OnAct(button, &QAbstractButton::clicked, [this, id, h = std::move(h)](bool on) {
    controls_.SetChecked(id, on);
    Run(h);
  });
  return Add(id, button, &Binding::button_);
}

ControlBinder::Binding& ControlBinder::Check(QAbstractButton* button, ControlId id, OnCheck h) {
  // The registry is not written here: a handler that refuses the value leaves the old one, and the
  // next Sync shows it again.
  OnAct(button, &QAbstractButton::clicked, Given(std::move(h)));
  return Add(id, button, &Binding::button_);
}

ControlBinder::Binding& ControlBinder::Toggle(QAbstractButton* button, ControlId id, Handler h) {
  OnAct(button, &QAbstractButton::toggled, [this, button, id, h = std::move(h)](bool on) {
    // toggled also comes when code calls setChecked; on a disabled button it cannot be the user's
    // doing.
    if (!button->isEnabled()) return;
    controls_.SetChecked(id, on);
    Run(h);
  });
  return Add(id, button, &Binding::button_);
}

ControlBinder::Binding& ControlBinder::Choice(QButtonGroup* group, QWidget* box, ControlId id, Handler h) {
  OnAct(group, &QButtonGroup::idClicked, Item(id, std::move(h)));
  Binding& b = Add(id, box);
  b.radios_ = group;
  return b;
}

ControlBinder::Binding& ControlBinder::Choice(QButtonGroup* group, QWidget* box, ControlId id, OnIndex h) {
  OnAct(group, &QButtonGroup::idClicked, Given(std::move(h)));
  Binding& b = Add(id, box);
  b.radios_ = group;
  return b;
}

ControlBinder::Binding& ControlBinder::Choice(QComboBox* combo, ControlId id, Handler h) {
  // activated comes for the user's choice, even of the item already shown, but not for
  // setCurrentIndex.
  OnAct(combo, &QComboBox::activated, [this, id, combo, h = std::move(h)](int index) {
    // An editable box (a font) holds a name, the others an item.
    if (combo->isEditable()) controls_.SetText(id, combo->itemText(index).toStdString());
    else controls_.SetItemIndex(id, index);
    Run(h);
  });
  return Add(id, combo, &Binding::combo_);
}

ControlBinder::Binding& ControlBinder::Choice(QListWidget* list, ControlId id, Handler h) {
  // Only mouse clicks arrive here; moving through the list by keyboard changes the row without a
  // report.
  OnAct(list, &QListWidget::itemClicked,
        [list, item = Item(id, std::move(h))](QListWidgetItem* clicked) { item(list->row(clicked)); });
  return Add(id, list, &Binding::list_);
}

ControlBinder::Binding& ControlBinder::Choice(QListWidget* list, ControlId id, OnIndex h) {
  OnAct(list, &QListWidget::itemClicked,
        [list, given = Given(std::move(h))](QListWidgetItem* clicked) { given(list->row(clicked)); });
  return Add(id, list, &Binding::list_);
}

ControlBinder::Binding& ControlBinder::Choice(QTabWidget* pages, ControlId id, Handler h) {
  // currentChanged also comes when code changes the page, adds the first one or removes the last
  // (-1), so outside Sync such a change is handled like the user's.
  OnAct(pages, &QTabWidget::currentChanged, Item(id, std::move(h)));
  return Add(id, pages, &Binding::pages_);
}

ControlBinder::Binding& ControlBinder::Choice(QTabBar* tabs, ControlId id, Handler h) {
  OnAct(tabs, &QTabBar::currentChanged, Item(id, std::move(h)));
  return Add(id, tabs, &Binding::tabs_);
}

std::function<void(int)> ControlBinder::Item(ControlId id, Handler h) {
  return [this, id, h = std::move(h)](int index) {
    controls_.SetItemIndex(id, index);
    Run(h);
  };
}

ControlBinder::Binding& ControlBinder::Number(QSpinBox* spin, ControlId id, OnIndex h) {
  // By default a spin box reports during typing: 12 arrives as 1, then as 12, if both lie in its
  // range.
  OnAct(spin, &QSpinBox::valueChanged, Given(std::move(h)));
  return Add(id, spin, &Binding::spin_);
}

ControlBinder::Binding& ControlBinder::Typing(QLineEdit* edit, ControlId id, Handler h) {
  OnAct(edit, &QLineEdit::textEdited, [this, id, h = std::move(h)](const QString& text) {
    controls_.SetText(id, text.toStdString());
    Run(h);
  });
  return FollowText(id, edit);
}

ControlBinder::Binding& ControlBinder::Typing(QLineEdit* edit, ControlId id, OnText h) {
  OnAct(edit, &QLineEdit::textEdited, Given(std::move(h)));
  return FollowText(id, edit);
}

ControlBinder::Binding& ControlBinder::Typed(QLineEdit* edit, ControlId id, OnText h) {
  QObject::connect(edit, &QLineEdit::editingFinished, receiver_.data(), [this, edit, given = Given(std::move(h))] {
    if (Syncing() || !edit->isModified()) return;
    // Cleared before the handler runs: a box it opens would take the focus and raise
    // editingFinished again, which the test above then stops.
    edit->setModified(false);
    given(edit->text());
  });
  Binding& b = FollowText(id, edit);
  // Lets Sync replace the text even while the user is typing, whatever KeepTypedText says.
  b.takenOnFinish_ = true;
  return b;
}

ControlBinder::Binding& ControlBinder::Caption(QLabel* label, ControlId id) { return Add(id, label, &Binding::label_); }

ControlBinder::Binding& ControlBinder::Follow(ControlId id, QWidget* widget) { return Add(id, widget); }

ControlBinder::Binding& ControlBinder::FollowText(ControlId id, QLineEdit* edit) {
  return Add(id, edit, &Binding::edit_);
}

// ---- the registry shown

void ControlBinder::Sync(std::string_view control) {
  if (detached_) return;
  // A counter, since a Then callback may call Sync again: 1, 2, 1, 0. A flag would be cleared by
  // the inner call with bindings still to set.
  ++syncing_;
  // A Then callback must not bind further widgets: growing the deque invalidates this loop's
  // iterators.
  for (const Binding& b : bound_)
    if (control.empty() || control == b.id_.Name) SyncOne(b);
  --syncing_;
}

void ControlBinder::SyncOne(const Binding& b) {
  const ControlState& s = controls_.Get(b.id_);
  if (b.enabled_) b.widget_->setEnabled(s.enabled);
  if (b.visible_) b.widget_->setVisible(s.visible);
  if (b.button_ && b.value_) b.button_->setChecked(s.checked);
  if (b.radios_ && b.value_) ShowItem(b.radios_, s.itemIndex);
  if (b.combo_ && b.value_) {
    if (b.combo_->isEditable()) {
      const QString text = QString::fromStdString(s.text);
      if (!text.isEmpty() && b.combo_->currentText() != text) b.combo_->setCurrentText(text);
    } else if (b.combo_->currentIndex() != s.itemIndex) {
      b.combo_->setCurrentIndex(s.itemIndex);
    }
  }
  if (b.list_) {
    // Empty lines make no rows: "a", an empty line and "b" give two, so the item index must not
    // count them.
    const QStringList items = QString::fromStdString(s.text).split('\n', Qt::SkipEmptyParts);
    QStringList shown;
    for (int i = 0; i < b.list_->count(); ++i) shown << b.list_->item(i)->text();
    // Filled again only when the items differ, as clear also drops the row the user picked.
    if (shown != items) {
      b.list_->clear();
      b.list_->addItems(items);
    }
    if (b.value_) b.list_->setCurrentRow(s.itemIndex);
  }
  // A page or tab that is not there leaves the one shown.
  if (b.pages_ && b.value_ && s.itemIndex >= 0 && s.itemIndex < b.pages_->count() &&
      b.pages_->currentIndex() != s.itemIndex)
    b.pages_->setCurrentIndex(s.itemIndex);
  if (b.tabs_ && b.value_ && s.itemIndex >= 0 && s.itemIndex < b.tabs_->count() &&
      b.tabs_->currentIndex() != s.itemIndex)
    b.tabs_->setCurrentIndex(s.itemIndex);
  if (b.spin_ && b.value_) {
    bool ok = false;
    const int v = QString::fromStdString(s.text).toInt(&ok);
    // A text that is no number leaves the value shown; a number outside the range is clamped by
    // setValue.
    if (ok && b.spin_->value() != v) b.spin_->setValue(v);
  }
  if (b.edit_ && b.value_ && !(options_.KeepTypedText && !b.takenOnFinish_ && b.edit_->isModified())) {
    const QString text = QString::fromStdString(s.text);
    // setText moves the cursor to the end and clears the modified mark, so an equal text is left
    // alone.
    if (b.edit_->text() != text) b.edit_->setText(text);
    if (b.takenOnFinish_) b.edit_->setModified(false);
  }
  if (b.label_ && b.value_ && !(b.emptyKeeps_ && s.text.empty())) b.label_->setText(QString::fromStdString(s.text));
  // Runs last, on the widget as just set, and still inside Sync, so bound widgets it changes
  // report nothing.
  if (b.then_) b.then_(s);
}

void ShowItem(QButtonGroup* group, int item) {
  if (QAbstractButton* on = group->button(item)) {
    on->setChecked(true);
  } else if (QAbstractButton* was = group->checkedButton()) {
    // An exclusive group refuses to uncheck its checked button, so the rule is lifted for the
    // moment. Item -1, or item 3 of buttons 0 to 2, ends here.
    group->setExclusive(false);
    was->setChecked(false);
    group->setExclusive(true);
  }
}

}  // namespace ui::qt
