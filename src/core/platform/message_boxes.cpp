/*
 * Maps a box's button set to the answers it can give, and turns boxes and answers into readable
 * text. DefaultAnswer falls back on AgreeingAnswer when a box names no default, and the printer of
 * a box goes through DefaultAnswer and the NameOf overloads. Nothing here keeps state or shows a
 * box.
 */
#include "platform/message_boxes.h"

#include "shared_values.h"

namespace zentrip {

Box InfoBox(std::string text) {
    return Box{std::move(text), Buttons::Ok, Icon::None, std::string(kApplicationTitle)};
}

Answer DecliningAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::RetryCancel:
            return Answer::Cancel;
        case Buttons::Ok:
            break;
    }
    return Answer::Ok;
}

Answer AgreeingAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::YesNo:
            return Answer::Yes;
        case Buttons::RetryCancel:
            return Answer::Retry;
        case Buttons::Ok:
            break;
    }
    return Answer::Ok;
}

Answer DefaultAnswer(const Box& box) {
    // A YesNo box with no default gives Yes; with defaultButton set to No it gives No.
    return box.defaultButton.value_or(AgreeingAnswer(box.buttons));
}

const char* NameOf(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return "OK";
        case Buttons::YesNo:
            return "Yes/No";
        case Buttons::RetryCancel:
            return "Retry/Cancel";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "?";
}

const char* NameOf(Icon icon) {
    return icon == Icon::Stop ? "stop" : "none";
}

const char* NameOf(Answer answer) {
    switch (answer) {
        case Answer::Ok:
            return "OK";
        case Answer::Yes:
            return "Yes";
        case Answer::No:
            return "No";
        case Answer::Retry:
            return "Retry";
        case Answer::Cancel:
            return "Cancel";
    }
    return "?";
}

std::ostream& operator<<(std::ostream& out, const Box& box) {
    // Prints the effective default: on a YesNo box, unset and an explicit Yes look alike, though
    // operator== tells them apart.
    return out << "Box{text=\"" << box.text << "\", buttons=" << NameOf(box.buttons)
               << ", default=" << NameOf(DefaultAnswer(box)) << ", icon=" << NameOf(box.icon)
               << ", title=\"" << box.title << "\"}";
}

std::ostream& operator<<(std::ostream& out, Answer answer) {
    return out << NameOf(answer);
}

}  // namespace zentrip
