#pragma once

/// Marks a parameter (or, after a member function's qualifiers, the object)
/// that the function's result points into, so that clang's -Wdangling, which
/// the analysis runs, reports a result kept beyond that argument's life.
/// Empty for gcc, which warns about attributes it does not know.
#if defined(__has_cpp_attribute)
#if __has_cpp_attribute(clang::lifetimebound)
#define LUMVANE_LIFETIMEBOUND [[clang::lifetimebound]]
#endif
#endif
#ifndef LUMVANE_LIFETIMEBOUND
#define LUMVANE_LIFETIMEBOUND
#endif
