// The standard library's templates report a broken limit through these
// functions; libstdc++'s own build std::length_error and its kin, whose
// message strings are the old copy-on-write string and bring its whole
// instantiation (and std::random_device with it) into the module: a third of
// its code. The command catches every exception at its export and nothing in
// the module catches one by type, so these throw a small type of their own
// with the same message. They must cover every such function the module's
// code names: one left out links libstdc++'s unit, which then defines these
// a second time, and the link fails.
#include <bits/functexcept.h>
#include <exception>
#include <new>

namespace {

class LibraryLimitError final : public std::exception {
public:
    explicit LibraryLimitError(const char* what) noexcept : _what(what) {}
    const char* what() const noexcept override { return _what; }

private:
    const char* _what;  // a literal of the library's headers
};

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier): libstdc++'s names
namespace std {

void __throw_bad_alloc() {
    throw bad_alloc();
}

void __throw_bad_array_new_length() {
    throw bad_array_new_length();
}

void __throw_length_error(const char* what) {
    throw LibraryLimitError(what);
}

void __throw_logic_error(const char* what) {
    throw LibraryLimitError(what);
}

// The format's arguments (positions and sizes) are left out of the message.
void __throw_out_of_range_fmt(const char* format, ...) {
    throw LibraryLimitError(format);
}

}  // namespace std
// NOLINTEND(bugprone-reserved-identifier)
