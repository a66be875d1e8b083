/*
 * Builds folder names from fixed stems. The version digits are added after EncryptedFileName has
 * run, so they are not hashed.
 */
#include "data/FilePaths.h"

#include "data/Serialization.h"
#include "data/TextFormat.h"

std::string FilePaths::USER_DATA_VERSION() { return Serialization::EncryptedFileName("UserDataVersion"); }

std::string FilePaths::PERSISTENT() { return Serialization::EncryptedFileName("Persistent"); }

std::string FilePaths::GetVersionFolder() {
    return USER_DATA_VERSION() + FormatMessage("{0:D4}", Serialization::NON_PERSISTANT_VERSION_NUMBER);
}
