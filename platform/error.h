// The error the platform raises: its text is what the error box shows.
#pragma once

#include <stdexcept>
#include <string>

namespace velmor::platform {

class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace velmor::platform
