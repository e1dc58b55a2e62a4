/*
 * Lets the user pick a file through Qt's file dialog, starting from a request in plain UTF-8 text.
 * ChooseFile builds a dialog, has ConfigureFileDialog set it up, runs it modally and turns the
 * selection back into a UTF-8 path. On the way, ParseFilter cuts the filter text into entries, and
 * QtNameFilters rewrites them in Qt's notation. No state is kept between calls.
 */
#include "file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace zentrip {
namespace {

// Empty parts are kept, so "a||b" gives "a", "" and "b", and an empty text gives one empty part.
// The parts are views into the caller's text and must not outlive it.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    while (true) {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos) return parts;
        text.remove_prefix(end + 1);
    }
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Qt's patterns are separated by blanks. Outside Windows "*.*" would skip
// files without an extension, so it becomes "*".
QString QtPatterns(std::string_view pattern) {
    QStringList patterns;
    for (std::string_view one : SplitAt(pattern, ';')) {
        // A doubled or trailing ";" leaves an empty part, which would put a stray blank in the
        // joined list.
        if (one.empty()) continue;
#ifndef _WIN32
        if (one == "*.*") one = "*";
#endif
        patterns.append(FromUtf8(one));
    }
    return patterns.join(u' ');
}

void SetInitialFolder(QFileDialog& dialog, const std::string& initialFolder) {
    if (initialFolder.empty()) return;
    const QFileInfo initial(FromUtf8(initialFolder));
    if (initial.isDir()) {
        dialog.setDirectory(initial.absoluteFilePath());
    } else if (initial.isFile()) {
        dialog.setDirectory(initial.absolutePath());
        dialog.selectFile(initial.fileName());
    } else if (QFileInfo(initial.absolutePath()).isDir()) {
        dialog.setDirectory(initial.absolutePath());
    }
}

}  // namespace

std::vector<FilterEntry> ParseFilter(std::string_view filter) {
    std::vector<FilterEntry> entries;
    if (filter.empty()) return entries;
    if (filter.back() == '|') filter.remove_suffix(1);
    const std::vector<std::string_view> parts = SplitAt(filter, '|');
    // "Text|*.txt;*.csv|All|*.*|" has four parts once the last "|" is gone, so i takes 0 and 2 and
    // two entries result.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        entries.push_back({std::string(parts[i]), std::string(parts[i + 1])});
    }
    return entries;
}

QStringList QtNameFilters(std::string_view filter) {
    QStringList filters;
    for (const FilterEntry& entry : ParseFilter(filter)) {
        filters.append(FromUtf8(entry.description) + QStringLiteral(" (") +
                       QtPatterns(entry.pattern) + u')');
    }
    return filters;
}

void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    // Qt's own dialog, since native ones refuse to open a file that does not exist.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The combo box shows the descriptions as given, without Qt's pattern list.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!request.title.empty()) dialog.setWindowTitle(FromUtf8(request.title));
    const QStringList filters = QtNameFilters(request.filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    SetInitialFolder(dialog, request.initialFolder);
    // Comes after the initial folder, so that a preset name replaces a file name selected there.
    if (!request.presetName.empty()) dialog.selectFile(FromUtf8(request.presetName));
}

std::optional<std::string> QtFileDialogs::ChooseFile(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow());
    ConfigureFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return QDir::toNativeSeparators(chosen.first()).toStdString();
}

}  // namespace zentrip
