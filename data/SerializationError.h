// The failure that file reading and writing hand to the caller: what went wrong and where.
#pragma once

#include <stdexcept>
#include <string>

class SerializationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
