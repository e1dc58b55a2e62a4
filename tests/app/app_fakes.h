/*
 * Stands in for the file dialogs and the settings store that the windows work with, and lets a
 * test read, clear and write the stored settings directly. A test fills the dialogs' choices
 * before it triggers a dialog and examines the recorded requests afterwards. The free functions
 * each open a QSettings of their own with the same format, scope and names, so they share nothing
 * but the stored settings.
 */
#pragma once

#include <QSettings>
#include <QTemporaryDir>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "file_dialogs.h"
#include "settings_store.h"
#include "support/fake_file_lookup.h"
#include "support/scripted_message_boxes.h"

namespace zentrip::testing {

// Records every dialog opened and gives back the scripted choices in turn;
// nothing (Cancel) once the script is used up.
class ScriptedFileDialogs final : public FileDialogs {
  public:
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override {
        // Recorded before the script is looked at, so a cancelled dialog counts as a request too.
        requests.push_back(request);
        if (choices.empty()) return std::nullopt;
        // Copied out first, because pop_front destroys the element. A scripted nullopt is a Cancel
        // in the middle of a script.
        std::optional<std::string> choice = choices.front();
        choices.pop_front();
        return choice;
    }
    std::vector<FileDialogRequest> requests;
    std::deque<std::optional<std::string>> choices;
};

// Per-user settings held in memory only.
class MemorySettingsStore final : public SettingsStore {
  public:
    std::string Read(std::string_view section, std::string_view key,
                     std::string_view fallback) const override {
        // The fallback serves only a missing key; a stored empty text comes back as empty.
        const auto found = texts.find(KeyOf(section, key));
        return found == texts.end() ? std::string(fallback) : found->second;
    }
    void Write(std::string_view section, std::string_view key, std::string_view value) override {
        texts[KeyOf(section, key)] = std::string(value);
    }
    // "section/key" -> text.
    std::map<std::string, std::string> texts;

  private:
    static std::string KeyOf(std::string_view section, std::string_view key) {
        return std::string(section) + "/" + std::string(key);
    }
};

// Points the per-user settings at a fresh folder for the whole test program.
class TemporarySettingsFolder {
  public:
    TemporarySettingsFolder() {
        // setPath reaches only QSettings objects made afterwards, so this object must exist before
        // any settings are opened.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path());
    }

  private:
    // Deleted from disk together with this object, which therefore has to outlive the tests.
    QTemporaryDir folder_;
};

// The stored text at "section/key", or "<absent>".
inline QString Stored(const QString& sectionAndKey) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                       SettingsName(kSettingsOrganization), SettingsName(kSettingsApplication));
    // The marker tells a key that was never written from one that holds an empty text.
    return settings.value(sectionAndKey, QStringLiteral("<absent>")).toString();
}

inline void ClearStore() {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                       SettingsName(kSettingsOrganization), SettingsName(kSettingsApplication));
    settings.clear();
    settings.sync();
}

inline void Store(const QString& sectionAndKey, const QString& value) {
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                       SettingsName(kSettingsOrganization), SettingsName(kSettingsApplication));
    settings.setValue(sectionAndKey, value);
    settings.sync();
}

}  // namespace zentrip::testing
