#pragma once

// How many files a run takes on at once, as ONDREL_IN_FLIGHT tells it, for
// the life of one object; afterwards as it was.

#include "ScopedVariable.h"

#include <string>

class InFlightWidth {
public:
    explicit InFlightWidth(int width)
        : variable_("ONDREL_IN_FLIGHT", std::to_string(width))
    {
    }

private:
    ScopedVariable variable_;
};
