#include "ZException.h"

namespace zvk {

ZException::ZException(const char* text, const char* file, int line)
    : _text(text ? text : ""), _file(file), _line(line) {}

std::string ZException::GetDescription() const {
    std::string description(_file ? _file : "");
    description += '(';
    description += std::to_string(_line);
    description += "): ";
    return description;
}

ZAssertionFailedException::ZAssertionFailedException(const char* expression, const char* file, int line)
    : ZException(expression, file, line) {}

std::string ZAssertionFailedException::GetDescription() const {
    return ZException::GetDescription() + " AssertionFailed";
}

}  // namespace zvk
