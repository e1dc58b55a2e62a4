#include "settings_store.h"

namespace zentrip {
namespace {

QString KeyPath(std::string_view section, std::string_view key) {
    return QString::fromUtf8(section.data(), static_cast<qsizetype>(section.size())) + u'/' +
           QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SettingsStore::SettingsStore()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zentrip"),
                QStringLiteral("Zentrip")) {}

std::string SettingsStore::Read(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
    const QVariant value = settings_.value(KeyPath(section, key));
    if (!value.isValid()) return std::string(fallback);
    return value.toString().toStdString();
}

void SettingsStore::Write(std::string_view section, std::string_view key, std::string_view value) {
    settings_.setValue(KeyPath(section, key), FromUtf8(value));
    // The program may end at any moment (Exit ends it at once), so nothing waits.
    settings_.sync();
}

}  // namespace zentrip
