// The device's persistent data folder, resolved in one place: the current device's own setting
// (DeviceDataSettings), else an explicit override when one is set (tools, tests), else the
// current runtime's user-data folder, else "userdata" under the working directory.
#pragma once

#include <filesystem>

std::filesystem::path PersistentDataPath();
// An empty path clears the override.
void SetPersistentDataPath(const std::filesystem::path& folder);
