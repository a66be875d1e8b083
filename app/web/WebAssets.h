// The web page's files, built into the binary from web/ at build time.
#pragma once

#include <string_view>

namespace cabin::web {

struct WebAsset {
    std::string_view path;         // "/index.html"
    std::string_view contentType;  // "text/html; charset=utf-8"
    std::string_view body;
};

// The file served at a request target ("/" is "/index.html"), or nullptr.
const WebAsset* FindWebAsset(std::string_view target);

}  // namespace cabin::web
