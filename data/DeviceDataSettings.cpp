/*
 * Checks the configuration record's text fields and stores the good ones as one device's
 * overrides. ConfigureFromContent loads the asset, reads the record and hands it to Configure,
 * which judges each field on its own with the help of the two parsers. A field never set stays an
 * empty optional, which readers reached through Current can tell from a chosen value. Bad content
 * is logged and reported as false rather than thrown.
 */
#include "data/DeviceDataSettings.h"

#include "data/DebugUtils.h"
#include "data/SerializationError.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"

const DeviceDataSettings* DeviceDataSettings::Current() {
    platform::Runtime* rt = platform::Runtime::Current();
    return rt ? rt->FindService<DeviceDataSettings>() : nullptr;
}

DeviceDataSettings& DeviceDataSettings::Of(platform::Runtime& device) { return device.Service<DeviceDataSettings>(); }

bool DeviceDataSettings::Configure(platform::Runtime& device, const DebugConfig& config) {
    platform::Runtime::Scope scope(device);
    DeviceDataSettings& settings = Of(device);
    bool ok = true;
    // Logs one bad field and marks the result false without stopping, so the fields after it are
    // still taken.
    auto refuse = [&](const char* field, const std::string& why) {
        platform::Log::Error(std::string(DebugUtils::CONFIG_FILE_NAME_NO_EXTENSION) + ": " + field + ": " + why +
                             "; the built-in value stays");
        ok = false;
    };
    std::string error;
    // An empty field is skipped, not cleared, so a value set by an earlier Configure on this
    // device stays.
    if (!config.TimeServer.empty()) {
        TelvoNetworkTime::ServerSettings server;
        if (ParseTimeServer(config.TimeServer, server, error))
            settings.timeServer = server;
        else
            refuse("TimeServer", error);
    }
    if (!config.PersistentDataFolder.empty()) {
        // Content names a folder inside the device's own, never a place elsewhere on the disk.
        const std::filesystem::path folder(config.PersistentDataFolder);
        // On Windows "C:data" counts as relative yet names a drive, and joining it could replace
        // the device's folder; the root-name test refuses it.
        bool inside = folder.is_relative() && !folder.has_root_name();
        // Compares whole path parts: "logs/../x" is refused, while "a..b" is an ordinary name.
        for (const auto& part : folder) inside = inside && part != "..";
        if (!inside)
            refuse("PersistentDataFolder", "'" + config.PersistentDataFolder +
                                               "' must be a relative path without '..' (it lies in the user-data folder)");
        else
            settings.persistentDataPath = device.UserDataDir() / folder;
    }
    if (!config.CipherKey.empty()) {
        CryptographyUtils::Key key{};
        if (ParseCipherKey(config.CipherKey, key, error))
            settings.cipherKey = key;
        else
            refuse("CipherKey", error);
    }
    // Only these exact spellings count; "True" or "1" is refused.
    if (config.UseEncryption == "true" || config.UseEncryption == "false")
        settings.useEncryption = config.UseEncryption == "true";
    else if (!config.UseEncryption.empty())
        refuse("UseEncryption", "'" + config.UseEncryption + "' is neither true nor false");
    return ok;
}

bool DeviceDataSettings::ConfigureFromContent(platform::Runtime& device) {
    platform::Runtime::Scope scope(device);
    platform::Resources& resources = device.GetResources();
    // Having no configuration asset is a normal case, not a failure.
    if (!resources.Exists(DebugUtils::CONFIG_FILE_NAME_NO_EXTENSION)) return true;
    const auto asset = resources.Load<platform::TextAsset>(DebugUtils::CONFIG_FILE_NAME_NO_EXTENSION);
    if (!asset) return false;  // the store has logged why
    try {
        return Configure(device, DebugConfig::Read(asset->text));
    } catch (const SerializationError& e) {
        platform::Log::Error(std::string(e.what()) + "; the device keeps its built-in data settings");
        return false;
    }
}

bool DeviceDataSettings::ParseTimeServer(const std::string& text, TelvoNetworkTime::ServerSettings& out,
                                         std::string& error) {
    TelvoNetworkTime::ServerSettings settings;
    // Splits at the last colon: "host:123" gives host "host" and port 123. Without a colon the
    // port keeps the default from ServerSettings.
    const size_t colon = text.rfind(':');
    settings.host = colon == std::string::npos ? text : text.substr(0, colon);
    if (settings.host.empty()) {
        error = "time server '" + text + "' has no host";
        return false;
    }
    if (colon != std::string::npos) {
        const std::string digits = text.substr(colon + 1);
        // The order matters: stoi throws on empty or non-numeric text, and the five-digit limit
        // keeps its result in range. "65536" passes the length test and fails the range test;
        // "00080" is accepted as 80.
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(digits) == 0 || std::stoi(digits) > 65535) {
            error = "time server port '" + digits + "' is not a port number";
            return false;
        }
        settings.port = static_cast<uint16_t>(std::stoi(digits));
    }
    // Assigned only after every check, so a refused text leaves out untouched.
    out = settings;
    return true;
}

bool DeviceDataSettings::ParseCipherKey(const std::string& text, CryptographyUtils::Key& out, std::string& error) {
    if (text.size() != out.size() * 2 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        error = "the cipher key must be 16 hexadecimal digits (8 bytes)";
        return false;
    }
    // Each pair of digits makes one byte, first pair first: "1F" gives 31. The check above ensures
    // stoi sees only hex digits, so it neither throws nor exceeds 255.
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(std::stoi(text.substr(i * 2, 2), nullptr, 16));
    return true;
}
