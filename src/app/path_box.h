#pragma once

#include <QLineEdit>

namespace zentrip {

// A text box for a path. A file dropped on it replaces the text with the
// file's path, a change like any other.
class PathBox final : public QLineEdit {
    Q_OBJECT
  public:
    using QLineEdit::QLineEdit;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace zentrip
