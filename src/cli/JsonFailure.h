#pragma once

#include <ostream>
#include <streambuf>
#include <string>

// With --json, a command that fails says so on standard output too: its messages to standard error (which
// still go there) are kept, and the last one becomes the failure's message.
class TJsonFailure : private std::streambuf {
public:
    explicit TJsonFailure(std::ostream& _Errors);
    ~TJsonFailure() override;
    TJsonFailure(const TJsonFailure&) = delete;
    TJsonFailure& operator=(const TJsonFailure&) = delete;

    // {"schema": 1, "error": {"key", "message", "exitCode"}}, with the "lines" of a bad file that names
    // them.
    // On one line when _OneLine (a run whose output is JSON Lines), else indented.
    std::string Json(int _ExitCode, bool _OneLine = false) const;
    // The key of a failure by its exit code.
    static std::string Key(int _ExitCode);

private:
    int overflow(int _Character) override;

    std::ostream& m_Errors;
    std::streambuf* m_Original;
    std::string m_Line;
    std::string m_LastMessage;
};
