#pragma once

#include <stdexcept>

namespace platform {

// What the platform layer throws from a handler (the settings store, the
// folder list); the message is UTF-8 and reaches the user through the
// application's default handler.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
