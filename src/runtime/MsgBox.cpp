/*
 * Shows a message box and returns the answer. The caller packs three things into one style number:
 * the set of buttons, the sign, and which button is the default. MsgBoxButtons, MsgBoxDefaultIndex
 * and MsgBoxEscapeAnswer each read their own part of that number. MsgBox uses the program's title
 * when none is given, then hands the request to a replaced responder if one is set, else to
 * ShowBox. ShowBox builds a QMessageBox from those parts and turns the button that was clicked
 * back into its answer.
 */
#include "runtime/MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "runtime/App.h"
#include "runtime/Form.h"
#include "runtime/ModalShowing.h"
#include "runtime/Seams.h"

namespace rt {

namespace {

// The style number carries the button set in its low bits, the sign in the bits above, and the
// default button above those.
constexpr int kButtonSetMask = 0x0F;
constexpr int kSignMask = 0x70;
constexpr int kDefaultMask = 0x300;

// When replaced, MsgBox returns the replacement's answer and no box is shown.
Seam<std::function<int(const MsgBoxRequest&)>> responder;

QMessageBox::Icon IconFor(int style) {
  switch (style & kSignMask) {
    case kStopSign: return QMessageBox::Critical;
    case kQuestionSign: return QMessageBox::Question;
    case kExclamationSign: return QMessageBox::Warning;
    case kInformationSign: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// CR LF pairs are replaced first, so each becomes one line feed; a lone CR is replaced after that.
QString WithLineFeeds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

int ShowBox(const QString& prompt, int style, const QString& title) {
  const std::vector<MsgBoxButton> buttons = MsgBoxButtons(style);
  const int escapeAnswer = MsgBoxEscapeAnswer(style);
  // This lives until ShowBox returns, so windows that stay on top stand back for as long as the
  // box shows. The owner is read after that happens.
  const ModalShowing showing;
  QWidget* owner = ModalShowing::Owner();
  QMessageBox box(IconFor(style), title, WithLineFeeds(prompt), QMessageBox::NoButton,
                  owner ? owner : QApplication::activeWindow());
  std::vector<QPushButton*> pushButtons;
  for (const MsgBoxButton& button : buttons) {
    // Only the cancel button may answer Escape and the close box; no other role
    // lets the box pick one of its own.
    const auto role = button.answer == escapeAnswer ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
    pushButtons.push_back(box.addButton(button.text, role));
  }
  // MsgBoxDefaultIndex has already clamped the index to the set's size, so the lookup stays in
  // range.
  box.setDefaultButton(pushButtons[static_cast<size_t>(MsgBoxDefaultIndex(style))]);
  box.exec();
  for (size_t i = 0; i < pushButtons.size(); ++i)
    if (box.clickedButton() == pushButtons[i]) return buttons[i].answer;
  // Reached when the box closes without a clicked button. Sets with no cancel answer (escapeAnswer
  // 0) then give their first button's answer; for Yes/No that is kAnswerYes.
  return escapeAnswer != 0 ? escapeAnswer : buttons.front().answer;
}

}  // namespace

// The answer order here is the order the buttons are added to the box, and ShowBox maps a clicked
// button back to its answer by that index. An unknown set gives OK alone.
std::vector<MsgBoxButton> MsgBoxButtons(int style) {
  const MsgBoxButton ok{QStringLiteral("OK"), kAnswerOk};
  const MsgBoxButton cancel{QStringLiteral("Abbrechen"), kAnswerCancel};
  const MsgBoxButton abort{QStringLiteral("Abbrechen"), kAnswerAbort};
  const MsgBoxButton retry{QStringLiteral("Wiederholen"), kAnswerRetry};
  const MsgBoxButton ignore{QStringLiteral("Ignorieren"), kAnswerIgnore};
  const MsgBoxButton yes{QStringLiteral("Ja"), kAnswerYes};
  const MsgBoxButton no{QStringLiteral("Nein"), kAnswerNo};
  switch (style & kButtonSetMask) {
    case kOkCancel: return {ok, cancel};
    case kAbortRetryIgnore: return {abort, retry, ignore};
    case kYesNoCancel: return {yes, no, cancel};
    case kYesNo: return {yes, no};
    case kRetryCancel: return {retry, cancel};
    default: return {ok};
  }
}

int MsgBoxDefaultIndex(int style) {
  // The default bits are counted in units of kDefaultButton2. An index past the last button of the
  // set, such as a third button on Yes/No, falls back to the first.
  const int index = (style & kDefaultMask) / kDefaultButton2;
  return index < static_cast<int>(MsgBoxButtons(style).size()) ? index : 0;
}

// 0 means the set has no answer for Escape. ShowBox then gives every button the accept role.
int MsgBoxEscapeAnswer(int style) {
  switch (style & kButtonSetMask) {
    case kOkCancel:
    case kYesNoCancel:
    case kRetryCancel: return kAnswerCancel;
    case kAbortRetryIgnore:
    case kYesNo: return 0;
    default: return kAnswerOk;
  }
}

int MsgBox(const QString& prompt, int style, const QString& title) {
  // The responder gets the same resolved title as a shown box would.
  const QString shownTitle = title.isEmpty() ? App().Title : title;
  if (responder.Replaced()) return responder.Replacement()(MsgBoxRequest{prompt, style, shownTitle});
  return ShowBox(prompt, style, shownTitle);
}

void SetMsgBoxResponder(std::function<int(const MsgBoxRequest&)> replacement) {
  responder.Set(std::move(replacement));
}

}  // namespace rt
