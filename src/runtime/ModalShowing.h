#pragma once
// Boxes above the title. A window that stays on top (the title picture at start-up,
// Form::SetStaysOnTop) stays in front of other programs' windows, but never covers a
// box of its own program: while a modal window of the program shows (a window shown
// modal, the system message box), every window that stays on top stands back as an
// ordinary window, and the box belongs to the one that is shown (its transient-for):
// window managers keep a window in front of the window it belongs to, also those that
// keep a window on top whatever it asks later.
namespace rt {

class Form;

// Lives while a modal window of the program shows, from before it shows until it has gone.
class ModalShowing {
 public:
  ModalShowing();
  ~ModalShowing();
  ModalShowing(const ModalShowing&) = delete;
  ModalShowing& operator=(const ModalShowing&) = delete;

  // True while a modal window of the program shows.
  static bool Any();
  // The shown window that stays on top, which the box belongs to; nullptr when none is.
  static Form* Owner();

 private:
  static void ApplyToAll();
};

}  // namespace rt
