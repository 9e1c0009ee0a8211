// The failures the component layer and the program raise.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// A fault in a layout description; the message names the line and the item.
class ELayoutError : public Exception {
public:
    ELayoutError(int line, const std::string& message)
        : Exception("layout line " + std::to_string(line) + ": " + message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};
