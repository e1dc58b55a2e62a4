#ifndef _WIN32
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/system_program_launcher.h"

extern char** environ;

namespace zentrip {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Inside double quotes a backslash keeps its meaning only before these.
bool IsEscapableInDoubleQuotes(char c) {
    return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

// Splits `command` into words as a POSIX shell does, without running one and
// without any expansion: blanks separate words, '...' keeps everything as it
// is, "..." keeps all but a backslash before $ ` " \ or a newline, and a
// backslash outside quotes keeps the next character. A backslash before a
// newline joins the lines. Nothing when a quote is left open.
std::optional<std::vector<std::string>> SplitWords(std::string_view command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        if (IsBlank(c)) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '\\') {
            if (i + 1 == command.size()) {
                word += c;
                inWord = true;
            } else if (command[++i] != '\n') {
                word += command[i];
                inWord = true;
            }
        } else if (c == '\'') {
            const std::size_t close = command.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            word.append(command.substr(i + 1, close - i - 1));
            i = close;
            inWord = true;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i >= command.size()) return std::nullopt;
                if (command[i] == '"') break;
                if (command[i] == '\\' && i + 1 < command.size() &&
                    IsEscapableInDoubleQuotes(command[i + 1])) {
                    if (command[++i] != '\n') word += command[i];
                } else {
                    word += command[i];
                }
            }
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

// Waits for the child in the background so that it leaves no zombie.
void ReapWhenDone(pid_t child) {
    try {
        std::thread([child] {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the child is reaped when this program ends.
    }
}

// Starts `arguments[0]`, looked up on PATH, with all the arguments. Returns 0
// or the error that kept it from starting.
int Spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error == 0) ReapWhenDone(child);
    return error;
}

}  // namespace

bool SystemProgramLauncher::Launch(const std::string& editorCommand, const std::string& path) {
    std::optional<std::vector<std::string>> words = SplitWords(editorCommand);
    if (!words || words->empty()) return false;
    const bool isDefaultEditor = words->size() == 1 && words->front() == "notepad";
    words->push_back(path);
    const int error = Spawn(*words);
    if (error == 0) return true;
    // "notepad" stands for the plain text editor: the desktop's choice for the file.
    if (isDefaultEditor && error == ENOENT) return Spawn({"xdg-open", path}) == 0;
    return false;
}

}  // namespace zentrip
#endif
