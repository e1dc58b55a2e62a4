/*
 * Lets a file dragged onto a line edit become its text. The enter, move and drop handlers ask one
 * helper for a local file path; data without one goes to QLineEdit, so ordinary text drags keep
 * their usual handling.
 */
#include "path_box.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace zentrip {
namespace {

// The native path of the first local file among the dropped data, or an empty text.
QString DroppedFilePath(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        // Other URLs, such as web links, are skipped; when several files are dropped, the first
        // local one wins.
        if (url.isLocalFile()) return QDir::toNativeSeparators(url.toLocalFile());
    }
    return {};
}

}  // namespace

void PathBox::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFilePath(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QLineEdit::dragEnterEvent(event);
}

void PathBox::dragMoveEvent(QDragMoveEvent* event) {
    if (!DroppedFilePath(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
        return;
    }
    QLineEdit::dragMoveEvent(event);
}

void PathBox::dropEvent(QDropEvent* event) {
    const QString path = DroppedFilePath(event->mimeData());
    if (path.isEmpty()) {
        QLineEdit::dropEvent(event);
        return;
    }
    // setText replaces the whole text and emits textChanged, but not textEdited.
    setText(path);
    event->acceptProposedAction();
}

}  // namespace zentrip
