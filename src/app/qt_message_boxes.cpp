/*
 * Turns a toolkit-neutral Box into a QMessageBox and the button that ended it back into an Answer.
 * Show builds the dialog over the active window, blocks until it closes, then maps the result with
 * the same button set the dialog was built from, because the declining answer depends on that set.
 */
#include "qt_message_boxes.h"

#include <QAbstractButton>
#include <QApplication>

#include "shared_values.h"

namespace zentrip {
namespace {

QMessageBox::StandardButtons QtButtons(Buttons buttons) {
    switch (buttons) {
        case Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case Buttons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

QMessageBox::StandardButton QtButton(Answer answer) {
    switch (answer) {
        case Answer::Yes:
            return QMessageBox::Yes;
        case Answer::No:
            return QMessageBox::No;
        case Answer::Retry:
            return QMessageBox::Retry;
        case Answer::Cancel:
            return QMessageBox::Cancel;
        case Answer::Ok:
            break;
    }
    return QMessageBox::Ok;
}

// Gives every button of `dialog` an accelerator, Alt and its first letter,
// where its caption has none.
void AddAccelerators(QMessageBox& dialog) {
    for (QAbstractButton* button : dialog.buttons()) {
        const QString caption = button->text();
        // "Retry" becomes "&Retry"; a caption that already holds an ampersand keeps its own
        // accelerator.
        if (!caption.isEmpty() && !caption.contains(QLatin1Char('&')))
            button->setText(QLatin1Char('&') + caption);
    }
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const Box& box, QWidget* parent) {
    auto dialog = std::make_unique<QMessageBox>(parent);
    // The conditional yields a temporary string in either case, and binding it to a const
    // reference keeps it alive to the end of the function.
    const std::string& title = box.title.empty() ? std::string(kApplicationTitle) : box.title;
    dialog->setWindowTitle(QString::fromStdString(title));
    dialog->setTextFormat(Qt::PlainText);
    // Message texts break lines with CR LF; Qt breaks them at LF alone.
    const QString text =
        QString::fromStdString(box.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    dialog->setText(text);
    // A screen reader announces the box with its text, not only its title.
    dialog->setAccessibleDescription(text);
    dialog->setIcon(box.icon == Icon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon);
    // The buttons must be added before the default and escape buttons are set: QMessageBox looks
    // both up among the buttons it already holds and would otherwise ignore the calls.
    dialog->setStandardButtons(QtButtons(box.buttons));
    dialog->setDefaultButton(QtButton(DefaultAnswer(box)));
    // Escape gives the answer that changes nothing.
    dialog->setEscapeButton(QtButton(DecliningAnswer(box.buttons)));
    AddAccelerators(*dialog);
    return dialog;
}

Answer AnswerFor(QMessageBox::StandardButton pressed, Buttons buttons) {
    switch (pressed) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Retry:
            return Answer::Retry;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            break;
    }
    // Reached for NoButton and for buttons that have no Answer of their own.
    return DecliningAnswer(buttons);
}

Answer QtMessageBoxes::Show(const Box& box) {
    const auto dialog = MakeMessageBox(box, QApplication::activeWindow());
    dialog->exec();
    // clickedButton is null if no button ended the dialog; standardButton then gives NoButton,
    // which AnswerFor turns into the declining answer.
    return AnswerFor(dialog->standardButton(dialog->clickedButton()), box.buttons);
}

}  // namespace zentrip
