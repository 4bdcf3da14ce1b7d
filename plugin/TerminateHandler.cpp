// The C++ runtime's default terminate handler prints the uncaught exception's
// demangled type name to standard error before it aborts. The module has no
// standard error (the editor is a windowed program) and the printing costs the
// runtime's demangler and printf: a third of the module's code. Defining the
// handler here keeps libstdc++'s own out of the link; what terminate does is
// otherwise the same, abort().
#include <cstdlib>
#include <exception>

#if defined(__GLIBCXX__)
namespace __gnu_cxx {
// NOLINTNEXTLINE(bugprone-reserved-identifier): libstdc++'s name
void __verbose_terminate_handler() {
    std::abort();
}
}  // namespace __gnu_cxx
#endif
