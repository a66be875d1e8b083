// CollectionError: thrown by the small containers on programmer errors (popping an empty
// stack, reading past its end). Callers check Count first; reaching one of these is a bug.
#pragma once

#include <stdexcept>
#include <string>

class CollectionError : public std::logic_error {
public:
    explicit CollectionError(const std::string& message) : std::logic_error(message) {}
};
