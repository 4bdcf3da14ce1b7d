#pragma once

#include <string>

namespace zvk {

/// Root of the library's exception hierarchy; catch by reference to this to
/// catch every exception the library raises.
class ZExceptionBase {
public:
    /// Where the exception was raised, as "file(line): " and what it is.
    virtual std::string GetDescription() const = 0;

protected:
    ZExceptionBase() = default;
    ZExceptionBase(const ZExceptionBase&) = default;
    ZExceptionBase& operator=(const ZExceptionBase&) = default;
    // Not virtual by design; protected so that no one deletes through a base pointer.
    ~ZExceptionBase() = default;
};

/// An exception with a text and the source position that raised it.
/// Immutable once built.
class ZException : public ZExceptionBase {
public:
    /// Copies `text` (null counts as empty); `file` must have static lifetime
    /// (a __FILE__ literal) and is stored as given.
    ZException(const char* text, const char* file, int line);
    ZException(const ZException&) = default;
    ZException& operator=(const ZException&) = delete;

    /// "file(line): ". The held text is deliberately not part of it.
    std::string GetDescription() const override;
    virtual ~ZException() = default;

    const std::string& Text() const noexcept { return _text; }
    const char* File() const noexcept { return _file; }
    int Line() const noexcept { return _line; }

private:
    std::string _text;
    const char* _file;
    int _line;
};

/// Raised by ZASSERT when a precondition does not hold; the text is the failed
/// expression as written in the source.
class ZAssertionFailedException : public ZException {
public:
    ZAssertionFailedException(const char* expression, const char* file, int line);

    /// "file(line):  AssertionFailed" (the base description, then " AssertionFailed").
    std::string GetDescription() const override;
};

}  // namespace zvk

/// Always-active precondition check: throws zvk::ZAssertionFailedException by
/// value, naming the expression, this source file and line, when `expr` is false.
#define ZASSERT(expr)                                                                   \
    do {                                                                                \
        if (!(expr)) throw ::zvk::ZAssertionFailedException(#expr, __FILE__, __LINE__); \
    } while (false)
