// The controls that take the player's input: buttons, check boxes, option buttons and
// text boxes.
#include <QFocusEvent>

#include "runtime/Controls.h"
#include "runtime/Form.h"
#include "runtime/Twips.h"

namespace rt {

// ---- CommandButton ----

CommandButton::CommandButton(QWidget* container, const QString& name, int index)
    : QPushButton(ContainerOf(container)), ControlBase(this, name, index) {
  // Qt's auto-default would let a focused button in a dialog take Enter by itself; it is off so
  // that only SetDefault marks a button as default.
  setAutoDefault(false);
  setBackgroundRole(QPalette::Button);
  setForegroundRole(QPalette::ButtonText);
  // clicked is emitted for mouse and keyboard presses and for click(), so a button pressed through
  // the form's default or cancel role fires Click the same way.
  connect(this, &QPushButton::clicked, this, [this] { Fire(Click); });
  show();
}

// The fields are copied directly, not through SetStyle or SetPicture, so ShowPicture runs last to
// make the icon match the copied style and picture.
void CommandButton::CopyFrom(const CommandButton& source) {
  setText(source.text());
  style_ = source.style_;
  picture_ = source.picture_;
  setToolTip(source.toolTip());
  CopyBaseFrom(source);
  ShowPicture();
}

void CommandButton::SetStyle(int style) {
  style_ = style;
  ShowPicture();
}

void CommandButton::SetPicture(const rt::Picture& picture) {
  picture_ = picture;
  ShowPicture();
}

// The icon is cleared whenever the style is not graphical or the picture is empty, so switching
// back from graphical drops an icon shown before.
void CommandButton::ShowPicture() {
  if (style_ != kGraphicalStyle || picture_.IsEmpty()) {
    setIcon(QIcon());
    return;
  }
  setIcon(QIcon(picture_.Pixmap()));
  setIconSize(picture_.Size() * LayoutScale());
}

// Turning the flag off clears the form's default only if this button holds it, so turning it off
// on another button leaves the form's default alone.
void CommandButton::SetDefault(bool on) {
  Form* form = Form::Of(this);
  if (!form) return;
  if (on)
    form->SetDefaultButton(this);
  else if (form->DefaultButton() == this)
    form->SetDefaultButton(nullptr);
  setDefault(on);
}

// Same rule as SetDefault, but Qt's own default look is not involved.
void CommandButton::SetCancel(bool on) {
  Form* form = Form::Of(this);
  if (!form) return;
  if (on)
    form->SetCancelButton(this);
  else if (form->CancelButton() == this)
    form->SetCancelButton(nullptr);
}

// ---- CheckBox ----

CheckBox::CheckBox(QWidget* container, const QString& name, int index)
    : QCheckBox(ContainerOf(container)), ControlBase(this, name, index) {
  connect(this, &QCheckBox::clicked, this, [this] {
    // Once clicked, the box stops offering the partial state, so later clicks only go between
    // checked and unchecked.
    setTristate(false);
    Fire(Click);
  });
  show();
}

void CheckBox::CopyFrom(const CheckBox& source) {
  setText(source.text());
  setCheckState(source.checkState());
  CopyBaseFrom(source);
}

int CheckBox::Value() const { return isChecked() ? kChecked : kUnchecked; }

// Click fires only when the value changes. setChecked does not emit clicked, so the event is fired
// here by hand.
void CheckBox::SetValue(int value) {
  if (value == Value()) return;
  setChecked(value == kChecked);
  Fire(Click);
}

// ---- OptionButton ----

OptionButton::OptionButton(QWidget* container, const QString& name, int index)
    : QRadioButton(ContainerOf(container)), ControlBase(this, name, index) {
  // toggled is emitted both for the button turned on and for the one its group turns off. Only the
  // first fires Click, and never while SetValue runs, since SetValue fires its own.
  connect(this, &QRadioButton::toggled, this, [this](bool on) {
    if (on && !settingValue_) Fire(Click);
  });
  show();
}

void OptionButton::CopyFrom(const OptionButton& source) {
  setText(source.text());
  CopyBaseFrom(source);
}

void OptionButton::SetValue(bool value) {
  settingValue_ = true;
  // Qt will not uncheck the checked button of an exclusive group, so exclusivity is lifted for the
  // change and then restored. A value of true fires Click even when the button was already on.
  setAutoExclusive(value);
  setChecked(value);
  setAutoExclusive(true);
  settingValue_ = false;
  if (value) Fire(Click);
}

// ---- TextBox ----

TextBox::TextBox(QWidget* container, const QString& name, int index)
    : QLineEdit(ContainerOf(container)), ControlBase(this, name, index) {
  setBackgroundRole(QPalette::Base);
  setForegroundRole(QPalette::Text);
  // textEdited comes only from the user's typing, not from setText, so SetText's own Change is not
  // fired twice.
  connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { UserEdited(text); });
  show();
}

void TextBox::CopyFrom(const TextBox& source) {
  setText(source.text());
  lastText_ = source.text();
  maxLength_ = source.maxLength_;
  CopyBaseFrom(source);
}

void TextBox::SetText(const QString& text) {
  if (text == QLineEdit::text()) return;
  setText(text);
  lastText_ = text;
  Fire(Change);
}

// An edit is refused only when it makes the text longer than both maxLength_ and the text before
// it. Shortening over-long text is allowed. Example: lastText_ "abc", limit 3, typing "x" at the
// end gives "abcx" with the cursor at 4; the text is put back and the cursor moves back by the
// growth of 1, to 3. setText does not emit textEdited, so putting the text back does not call this
// again.
void TextBox::UserEdited(const QString& text) {
  if (maxLength_ > 0 && text.size() > maxLength_ && text.size() > lastText_.size()) {
    const int cursor = std::max(0, static_cast<int>(cursorPosition() - (text.size() - lastText_.size())));
    setText(lastText_);
    setCursorPosition(cursor);
    return;
  }
  lastText_ = text;
  Fire(Change);
}

void TextBox::SetSelStart(int start) { setCursorPosition(start); }

void TextBox::SetSelLength(int length) {
  // The new selection starts at the existing selection's start, or at the cursor when nothing is
  // selected.
  setSelection(hasSelectedText() ? selectionStart() : cursorPosition(), length);
}

void TextBox::focusInEvent(QFocusEvent* event) {
  // GotFocus fires after Qt's own focus handling, so the cursor and selection are already updated
  // when the handler runs.
  QLineEdit::focusInEvent(event);
  Fire(GotFocus);
}

}  // namespace rt
