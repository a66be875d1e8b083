// ITelvoData: what every authored content record offers the data handler, an id that is
// unique among the records of its type.
#pragma once

#include <string>

class ITelvoData {
public:
    virtual ~ITelvoData() = default;
    virtual const std::string& Id() const = 0;
    virtual void SetId(std::string id) = 0;
};
