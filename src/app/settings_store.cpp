/*
 * Keeps text settings in the per-user QSettings store. Read and Write join section and key the
 * same way, as in "MainForm/G_DefaultEditor", so a written value is found again; texts are UTF-8
 * outside and QString inside.
 */
#include "settings_store.h"

namespace zentrip {
namespace {

QString KeyPath(std::string_view section, std::string_view key) {
    return SettingsName(section) + u'/' + SettingsName(key);
}

}  // namespace

QString SettingsName(std::string_view name) {
    // The size is passed because a string_view need not end in a null character.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QtSettingsStore::QtSettingsStore()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, SettingsName(kSettingsOrganization),
                SettingsName(kSettingsApplication)) {}

std::string QtSettingsStore::Read(std::string_view section, std::string_view key,
                                  std::string_view fallback) const {
    const QVariant value = settings_.value(KeyPath(section, key));
    // Only an absent key gives the fallback; a stored empty text is returned as it is.
    if (!value.isValid()) return std::string(fallback);
    return value.toString().toStdString();
}

void QtSettingsStore::Write(std::string_view section, std::string_view key,
                            std::string_view value) {
    settings_.setValue(KeyPath(section, key), SettingsName(value));
    // The program may end at any moment (Exit ends it at once), so nothing waits.
    settings_.sync();
}

}  // namespace zentrip
