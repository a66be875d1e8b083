// A content folder of its own for one test: files written from strings, removed afterwards.
#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

class TempContent {
public:
    TempContent();
    ~TempContent();
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    // Writes root/relativePath (folders made as needed) and returns its full path.
    std::filesystem::path Write(const std::string& relativePath, const std::string& text);
    const std::filesystem::path& root() const { return mRoot; }
    // A fresh, empty folder beside the content (for user data).
    std::filesystem::path Folder(const std::string& name);

private:
    std::filesystem::path mRoot;
};

// The repository's own content folder.
std::filesystem::path GameContent();

}  // namespace testing_support
