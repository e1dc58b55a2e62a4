#pragma once

#include <QMessageBox>
#include <memory>

#include "platform/message_boxes.h"

namespace zentrip {

// A modal QMessageBox for `box`: its text, buttons and title, the critical
// icon for the stop icon and no icon otherwise.
std::unique_ptr<QMessageBox> MakeMessageBox(const Box& box, QWidget* parent);

// The answer for the button pressed in a box with `buttons`; a box closed
// without one of its buttons gives the declining answer.
Answer AnswerFor(QMessageBox::StandardButton pressed, Buttons buttons);

// Shows message boxes with QMessageBox over the active window.
class QtMessageBoxes final : public MessageBoxes {
  public:
    Answer Show(const Box& box) override;
};

}  // namespace zentrip
