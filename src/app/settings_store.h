#pragma once

#include <QSettings>
#include <string>
#include <string_view>

namespace zentrip {

// Where the per-user settings live: organisation and application "Zentrip".
inline constexpr std::string_view kSettingsOrganization = "Zentrip";
inline constexpr std::string_view kSettingsApplication = "Zentrip";

inline constexpr std::string_view kMainFormSection = "MainForm";
inline constexpr std::string_view kDefaultEditorSection = "DefaultEditor";
// The key of the editor command, in both sections.
inline constexpr std::string_view kDefaultEditorKey = "G_DefaultEditor";

// The texts with which the store keeps a Boolean.
inline constexpr std::string_view kTrueText = "True";
inline constexpr std::string_view kFalseText = "False";

// Per-user settings: texts addressed by section and key.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    // The text stored under `section`/`key`, or `fallback` when the key is absent.
    virtual std::string Read(std::string_view section, std::string_view key,
                             std::string_view fallback) const = 0;
    // Stores `value` under `section`/`key`; it reaches the store at once.
    virtual void Write(std::string_view section, std::string_view key, std::string_view value) = 0;
};

// The settings of the application "Zentrip" in the system's per-user store.
class QtSettingsStore final : public SettingsStore {
  public:
    QtSettingsStore();
    QtSettingsStore(const QtSettingsStore&) = delete;
    QtSettingsStore& operator=(const QtSettingsStore&) = delete;

    std::string Read(std::string_view section, std::string_view key,
                     std::string_view fallback) const override;
    void Write(std::string_view section, std::string_view key, std::string_view value) override;

  private:
    mutable QSettings settings_;
};

// A name of the store as Qt takes it.
QString SettingsName(std::string_view name);

}  // namespace zentrip
