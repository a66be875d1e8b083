// DeviceDataSettings: what one device sets for its own data services over the process-wide
// defaults (the values every build has always used): the time server, the folder its library
// files live in, and the file cipher's key and on/off switch. Set from the content's
// configuration record ("TelvoConfiguration") and the command line; a setting left unset keeps
// the default, so files stored under the built-in key still load.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "data/CryptographyUtils.h"
#include "data/DebugConfig.h"
#include "data/TelvoNetworkTime.h"
#include "platform/core/Runtime.h"

struct DeviceDataSettings : platform::RuntimeService {
    explicit DeviceDataSettings(platform::Runtime&) {}

    std::optional<TelvoNetworkTime::ServerSettings> timeServer;
    std::optional<std::filesystem::path> persistentDataPath;
    std::optional<CryptographyUtils::Key> cipherKey;
    std::optional<bool> useEncryption;

    // The current device's settings; nullptr when no device is current or it set none.
    static const DeviceDataSettings* Current();
    static DeviceDataSettings& Of(platform::Runtime& device);

    // Takes the record's values for this device; each bad one is logged naming its field and
    // keeps the default. False when any was bad.
    static bool Configure(platform::Runtime& device, const DebugConfig& config);
    // Configure from the content's "TelvoConfiguration" asset when there is one; false (logged)
    // when it cannot be read or holds a bad value.
    static bool ConfigureFromContent(platform::Runtime& device);

    // "HOST" or "HOST:PORT"; false with the reason.
    static bool ParseTimeServer(const std::string& text, TelvoNetworkTime::ServerSettings& out, std::string& error);
    // 16 hexadecimal digits; false with the reason.
    static bool ParseCipherKey(const std::string& text, CryptographyUtils::Key& out, std::string& error);
};
