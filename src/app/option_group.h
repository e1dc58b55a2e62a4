#pragma once

#include <QGroupBox>

namespace zentrip {

// A group box that draws nothing: it gathers option buttons into one named
// group for the accessibility tree, and leaves the window's look as it was.
class OptionGroup final : public QGroupBox {
    Q_OBJECT
  public:
    using QGroupBox::QGroupBox;

  protected:
    void paintEvent(QPaintEvent*) override {}
};

}  // namespace zentrip
