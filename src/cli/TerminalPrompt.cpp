/*
 * Reads a line from the terminal with the echo off, and puts the saved terminal settings back
 * afterwards.
 */
#include "cli/TerminalPrompt.h"

#include "cli/InterruptWatcher.h"

#include <iostream>
#include <termios.h>
#include <unistd.h>

std::string PromptWithoutEcho(const std::string& _Prompt) {
    std::cerr << _Prompt << std::flush;
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios silent = old;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    std::string line;
    {
        // Ctrl-C while typing ends the program with the echo given back.
        const TOutsideWait typing([&old] { tcsetattr(STDIN_FILENO, TCSANOW, &old); });
        std::getline(std::cin, line);
    }
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    // The Enter that ended the input was not echoed, so the line break is written here.
    std::cerr << '\n';
    return line;
}
