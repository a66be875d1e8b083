// Names of the user-data folders. In a build that enciphers its files the stems are hashed, so
// a development build and a release build never share a folder.
#pragma once

#include <string>

class FilePaths {
public:
    // "UserDataVersion", hashed when files are enciphered.
    static std::string USER_DATA_VERSION();
    // "Persistent", hashed when files are enciphered.
    static std::string PERSISTENT();
    // USER_DATA_VERSION followed by the data version in four digits ("...0091").
    static std::string GetVersionFolder();
};
