#pragma once

#include "BenchFigures.h"

namespace bench {

/// Prints the figures of one run, each with whether it meets its target.
void PrintReport(const Results& results);

}  // namespace bench
