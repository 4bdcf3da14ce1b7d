#include "ZException.h"

#include <doctest.h>

#include <string>

using zvk::ZAssertionFailedException;
using zvk::ZException;
using zvk::ZExceptionBase;

namespace {
const char kFile[] = "dir\\source.cpp";
}

TEST_CASE("descriptions name the place, never the text") {
    struct Case {
        const char* text;
        int line;
        bool assertion;
        const char* expected;
    };
    const Case cases[] = {
        {"some text", 129, false, "dir\\source.cpp(129): "},
        {"", 0, false, "dir\\source.cpp(0): "},
        {"x", -42, false, "dir\\source.cpp(-42): "},
        {"x", 2147483647, false, "dir\\source.cpp(2147483647): "},
        {"_hKey", 135, true, "dir\\source.cpp(135):  AssertionFailed"},
        {"_hKey", -1, true, "dir\\source.cpp(-1):  AssertionFailed"},
    };
    for (const Case& c : cases) {
        CAPTURE(c.expected);
        const std::string description =
            c.assertion ? ZAssertionFailedException(c.text, kFile, c.line).GetDescription()
                        : ZException(c.text, kFile, c.line).GetDescription();
        CHECK_MESSAGE(description == c.expected,
                      "expected '" << c.expected << "', got '" << description << "'");
    }
}

TEST_CASE("an exception keeps its own copy of the text and the file pointer as given") {
    std::string text = "expression";
    const ZException exception(text.c_str(), kFile, 7);
    text = "changed";
    CHECK(exception.Text() == "expression");
    CHECK(exception.File() == kFile);
    CHECK(exception.Line() == 7);
    CHECK(ZException(nullptr, kFile, 1).Text().empty());
}

TEST_CASE("a copy has equal fields and the same description") {
    const ZAssertionFailedException original("_hKey", kFile, 135);
    // NOLINTNEXTLINE(performance-unnecessary-copy-initialization): the copy is under test.
    const ZAssertionFailedException copy(original);
    CHECK(copy.Text() == original.Text());
    CHECK(copy.File() == original.File());
    CHECK(copy.Line() == original.Line());
    CHECK(copy.GetDescription() == original.GetDescription());
}

TEST_CASE("ZASSERT throws the assertion exception, caught through any base") {
    int assertLine = 0;
    auto failing = [&assertLine] {
        assertLine = __LINE__ + 1;
        ZASSERT(static_cast<void*>(nullptr));
    };
    try {
        failing();
        FAIL("expected ZAssertionFailedException, got no exception");
    } catch (const ZExceptionBase& base) {
        const std::string expected =
            std::string(__FILE__) + "(" + std::to_string(assertLine) + "):  AssertionFailed";
        CHECK_MESSAGE(base.GetDescription() == expected,
                      "expected '" << expected << "', got '" << base.GetDescription() << "'");
        const auto* assertion = dynamic_cast<const ZAssertionFailedException*>(&base);
        REQUIRE(assertion != nullptr);
        CHECK(assertion->Text() == "static_cast<void*>(nullptr)");
    }

    CHECK_THROWS_AS(failing(), ZAssertionFailedException);
    CHECK_THROWS_AS(failing(), ZException);

    int evaluations = 0;
    CHECK_NOTHROW(ZASSERT(++evaluations));
    CHECK_MESSAGE(evaluations == 1, "expected the expression evaluated once, got " << evaluations);
}

TEST_CASE("recorded file names are relative to the source root") {
    // The build maps the source root away, so no build machine's path is recorded.
    const std::string file = __FILE__;
    CHECK_MESSAGE(file == "tests/supportlib/ExceptionTests.cpp", "expected a relative path, got " << file);
}
