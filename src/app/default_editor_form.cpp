#include "default_editor_form.h"

#include "form_style.h"
#include "text/ascii.h"

namespace zentrip {
namespace {}  // namespace

DefaultEditorForm::DefaultEditorForm(DefaultEditorContext context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("Form_DefaultEditor"));
    setWindowTitle(QStringLiteral("Choose Default Editor"));
    setFont(FormFont());
    setFixedSize(TwipRect(0, 0, 8205, 1635).size());

    textDefaultEditor_.setParent(this);
    textDefaultEditor_.setObjectName(QStringLiteral("Text_DefaultEditor"));
    textDefaultEditor_.setGeometry(TwipRect(120, 600, 6975, 375));
    textDefaultEditor_.setText(QStringLiteral("wordpad"));
    // The dialog shows no label, so a screen reader gets these names instead.
    textDefaultEditor_.setAccessibleName(QStringLiteral("Editor command"));

    command1_.setParent(this);
    command1_.setObjectName(QStringLiteral("Command1"));
    command1_.setGeometry(TwipRect(7200, 600, 855, 375));
    command1_.setText(QStringLiteral("Browse"));
    command1_.setAccessibleName(QStringLiteral("Browse for the editor program"));

    command2_.setParent(this);
    command2_.setObjectName(QStringLiteral("Command2"));
    command2_.setGeometry(TwipRect(120, 1200, 1095, 375));
    command2_.setText(QStringLiteral("Apply"));
    command2_.setDefault(true);

    setTabOrder(&textDefaultEditor_, &command1_);
    setTabOrder(&command1_, &command2_);
    connect(&command1_, &QPushButton::clicked, this, [this] { Browse(); });
    connect(&command2_, &QPushButton::clicked, this, [this] { Apply(); });

    // Load.
    textDefaultEditor_.setText(QString::fromStdString(context_.editorCommand));
}

void DefaultEditorForm::Browse() {
    const std::optional<std::string> chosen =
        context_.dialogs.ChooseFile({"", lastChosen_, "", "Choose editor to use"});
    if (!chosen) return;  // Cancel keeps the command as it is.
    lastChosen_ = *chosen;
    textDefaultEditor_.setText(QString::fromStdString(std::string(TrimBlanks(*chosen))));
}

void DefaultEditorForm::Apply() {
    const std::string command(TrimBlanks(textDefaultEditor_.text().toStdString()));
    if (command.empty()) {
        // Kept word for word, misspellings included: users and their documents know them.
        context_.boxes.Show(InfoBox("No editor selected. (Use 'notepad' if you are unsure"));
        return;
    }
    context_.editorCommand = command;
    context_.settings.Write(kDefaultEditorSection, kDefaultEditorKey, command);
    // Stored where start-up reads it too, so the command survives any way of leaving.
    context_.settings.Write(kMainFormSection, kDefaultEditorKey, command);
    accept();
}

}  // namespace zentrip
