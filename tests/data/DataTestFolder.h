// A fresh persistent data folder per test, removed afterwards; the file cipher is switched
// back to its build default.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "data/CryptographyUtils.h"
#include "data/PersistentDataPath.h"
#include "data/SerializationBase.h"

// A derived fixture that overrides TearDown must end by calling this one, or the path, encryption
// switch and cipher key leak into later tests.
class DataTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Unique per use: old-version clean-up happens once per folder and run.
        static int sUses = 0;
        // The process id keeps parallel runs apart and the counter, which starts at 1, keeps
        // repeats of one test in the same process apart.
        mRoot = std::filesystem::temp_directory_path() /
                ("cabin-data-" + std::to_string(::getpid()) + "-" + std::to_string(++sUses) + "-" +
                 info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(mRoot);
        std::filesystem::create_directories(mRoot);
        SetPersistentDataPath(mRoot);
        // Remembered before it is switched off, so TearDown can restore it; tests need plain files
        // to compare their text.
        mEncryption = SerializationBase::UseEncryption();
        SerializationBase::SetUseEncryption(false);
    }
    void TearDown() override {
        // The setting is cleared before the folder it names is deleted.
        SetPersistentDataPath({});
        SerializationBase::SetUseEncryption(mEncryption);
        CryptographyUtils::SetCipherKey(CryptographyUtils::DefaultCipherKey());
        std::filesystem::remove_all(mRoot);
    }

    static std::string ReadWhole(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static void WriteWhole(const std::filesystem::path& file, const std::string& bytes) {
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes can be read back
        // on return.
        std::ofstream(file, std::ios::binary) << bytes;
    }

    std::filesystem::path mRoot;
    bool mEncryption = false;
};
