#pragma once

#include <QSettings>
#include <string>
#include <string_view>

namespace zentrip {

inline constexpr std::string_view kMainFormSection = "MainForm";
inline constexpr std::string_view kDefaultEditorSection = "DefaultEditor";

// The per-user settings of the application "Zentrip": texts addressed by
// section and key. Every write reaches the store at once.
class SettingsStore {
  public:
    SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The text stored under `section`/`key`, or `fallback` when the key is absent.
    std::string Read(std::string_view section, std::string_view key,
                     std::string_view fallback) const;
    void Write(std::string_view section, std::string_view key, std::string_view value);

  private:
    mutable QSettings settings_;
};

// The texts with which the store keeps a Boolean.
inline constexpr std::string_view kTrueText = "True";
inline constexpr std::string_view kFalseText = "False";

}  // namespace zentrip
