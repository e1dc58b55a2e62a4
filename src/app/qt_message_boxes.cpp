#include "qt_message_boxes.h"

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

QMessageBox::StandardButton FirstButton(Buttons buttons) {
    switch (buttons) {
        case Buttons::YesNo:
            return QMessageBox::Yes;
        case Buttons::RetryCancel:
            return QMessageBox::Retry;
        case Buttons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(const Box& box, QWidget* parent) {
    auto dialog = std::make_unique<QMessageBox>(parent);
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
    dialog->setStandardButtons(QtButtons(box.buttons));
    dialog->setDefaultButton(FirstButton(box.buttons));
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
    return DecliningAnswer(buttons);
}

Answer QtMessageBoxes::Show(const Box& box) {
    const auto dialog = MakeMessageBox(box, QApplication::activeWindow());
    dialog->exec();
    return AnswerFor(dialog->standardButton(dialog->clickedButton()), box.buttons);
}

}  // namespace zentrip
