// The web pages' files, built into the binary from web/ (and the npm packages they import, under
// /lib/) at build time.
#pragma once

#include <string_view>

namespace cabin::web {

struct WebAsset {
    std::string_view path;         // "/director/index.html"
    std::string_view contentType;  // "text/html; charset=utf-8"
    std::string_view body;
};

// The file at a served path, or nullptr.
const WebAsset* FindWebAsset(std::string_view target);

}  // namespace cabin::web
